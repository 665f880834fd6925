#pragma once
// The window "Перемещение варианта  раскроя  в архив": "В архив" moves the
// named variant to the archive (after its question), "Отмена" closes the
// window without change; the progress bar counts the rows of each step.

#include "common/Database.h"
#include "cutting/RunReporter.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sarnelo {

class ArchiveDialog : public QDialog, private RunReporter {
    Q_OBJECT
public:
    explicit ArchiveDialog(const Database& db, QWidget* parent = nullptr);

    // Shows the window modally for the variant; true when it was moved.
    bool run(const QString& variantName);

    void setVariantName(const QString& name);
    QString variantName() const { return m_name; }
    bool moved() const { return m_moved; }

    QPushButton* archiveButton() const { return m_archive; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }

public slots:
    // "В архив".
    void moveToArchive();

protected:
    void reject() override;

private:
    void gauge2(int position, int maximum) override;
    void processEvents() override;

    const Database& m_db;
    QString m_name;
    bool m_moved = false;
    bool m_running = false;
    QLabel* m_caption = nullptr;
    QPushButton* m_archive = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace sarnelo
