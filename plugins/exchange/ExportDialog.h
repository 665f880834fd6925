#pragma once
// "Экспорт  данных в другие форматы ": the target folder, the pages of the
// parts, of the stock and of a variant, and the run. The writers live in
// PartExports and VariantExport; this window only gathers the choices.

#include "ExchangeData.h"
#include "PartExports.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace sarnelo::exchange {

struct ExportArguments {
    QString dbDir;        // the database folder, with its separator
    QString progDir;      // the program folder (DB_SYS below it)
    ListFilters filters;
    qint64 nbvr = 0;      // 0: parts and stock
    qint64 nbvrt = 0;     // 0: every section
};

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(const Database& db, ExportArguments args, QWidget* parent = nullptr);

    // The run of "Запуск экспорта" (public for the tests).
    void runExport();

    QTabWidget* pages() const { return m_pages; }
    QLineEdit* directoryEdit() const { return m_dir; }
    QLineEdit* partsFileEdit() const { return m_partsFile; }
    QLineEdit* archiveNameEdit() const { return m_archiveName; }
    QCheckBox* statisticsBox() const { return m_statistics; }
    void selectFormat(PartFormat f);
    PartFormat format() const;
    NoteChoice note() const;

private:
    QWidget* buildPartsPage();
    QWidget* buildVariantPage();
    QWidget* buildStockPage();
    void reselect();
    void chooseDirectory();
    QString target(const QString& file) const;

    Database m_db;
    ExportArguments m_args;
    QString m_templates;
    QLineEdit* m_dir = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_partsPage = nullptr;
    QWidget* m_variantPage = nullptr;
    QWidget* m_stockPage = nullptr;
    QTableWidget* m_partsGrid = nullptr;
    QTableWidget* m_stockGrid = nullptr;
    QTableWidget* m_sectionsGrid = nullptr;
    QButtonGroup* m_formats = nullptr;
    QButtonGroup* m_notes = nullptr;
    QLineEdit* m_partsFile = nullptr;
    QCheckBox* m_archive = nullptr;
    QLineEdit* m_archiveName = nullptr;
    QCheckBox* m_statistics = nullptr;
    QLineEdit* m_statisticsName = nullptr;
    QCheckBox* m_stockSheets = nullptr;
    QLineEdit* m_stockSheetsFile = nullptr;
    QCheckBox* m_stockStatistics = nullptr;
    QLineEdit* m_stockStatisticsFile = nullptr;
    QCheckBox* m_cellInNote = nullptr;
    QCheckBox* m_primInNote = nullptr;
};

} // namespace sarnelo::exchange
