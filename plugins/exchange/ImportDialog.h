#pragma once
// "Импорт данных из других форматов...": the four file imports from the
// template folder and the import from the Инвертор file, with a log and a
// progress bar. The imports themselves live in Imports and InvertorImport.

#include "common/Database.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace sarnelo::dbf {
class DbfTable;
}

namespace sarnelo::exchange {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(const Database& db, const QString& progDir, QWidget* parent = nullptr);

    // The commands of the buttons (public for the tests).
    void importPartsText();
    void importStockText();
    void importPartsDbf();
    void importStockDbf();
    void importInvertor();
    // Chooses the Инвертор file: shows it and copies it to INV.INV.
    void useInvertorFile(const QString& path);

    QString shownInvertorPath() const;
    QString logText() const;
    QString templateFolder() const { return m_templates; }

    // Starts a program or opens a file; replaced by the tests.
    std::function<bool(const QString& program, const QStringList& args, const QString& workDir)> start;

private:
    void importPartsDbf_(const dbf::DbfTable& t);
    void guarded(const std::function<void()>& command);
    void log(const QString& line);
    void chooseInvertorFile();
    void preview(const QString& file);
    void startPreparation();

    Database m_db;
    QString m_progDir;
    QString m_templates;
    QLabel* m_invertorPath = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace sarnelo::exchange
