/*
 * A modal dialog moves one named variant to the archive and, as its own RunReporter, shows
 * ArchiveVariant's progress in its bar. run resets the name, the moved flag and the bar, then
 * blocks in exec until the window closes. moveToArchive calls ArchiveVariant with the dialog as
 * reporter and keeps its result for run to return. While that call runs, both buttons are disabled
 * and reject does nothing, so events pumped through processEvents cannot close the window
 * mid-move.
 */
#include "ArchiveDialog.h"

#include "common/DialogService.h"
#include "common/InputRules.h"
#include "cutting/Archive.h"
#include "common/gui/WindowFit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

ArchiveDialog::ArchiveDialog(const Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Перемещение варианта  раскроя  в архив"));
    setObjectName(QStringLiteral("ArchiveDialog"));
    keepOnScreen(this);
    setModal(true);

    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_archive = new QPushButton(QStringLiteral("В архив"), this);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_archive->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_archive);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_archive, &QPushButton::clicked, this, &ArchiveDialog::moveToArchive);
    connect(m_cancel, &QPushButton::clicked, this, &ArchiveDialog::reject);
}

void ArchiveDialog::setVariantName(const QString& name)
{
    m_name = name;
    m_moved = false;
    m_progress->setValue(0);
    m_caption->setText(QStringLiteral("Вариант раскроя: ") + name);
}

bool ArchiveDialog::run(const QString& variantName)
{
    setVariantName(variantName);
    exec();
    return m_moved;
}

void ArchiveDialog::moveToArchive()
{
    // processEvents can deliver another click while ArchiveVariant runs, so a second entry returns
    // at once.
    if (m_running)
        return;
    m_running = true;
    m_archive->setEnabled(false);
    m_cancel->setEnabled(false);
    try {
        m_moved = ArchiveVariant(m_db, m_name, this);
    } catch (const DbError& e) {
        // The move is one transaction: nothing of it stays.
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("вариант не перенесен в архив")));
    }
    m_running = false;
    m_archive->setEnabled(true);
    m_cancel->setEnabled(true);
    // The window closes after every attempt that ends in a result or a DbError; m_moved says
    // whether the variant was moved.
    accept();
}

void ArchiveDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

void ArchiveDialog::gauge2(int position, int maximum)
{
    // The maximum is at least 1, so a zero maximum still gives a usable range. For example,
    // gauge2(5, 0) sets the range to 0..1 and the value to 1.
    m_progress->setMaximum(std::max(1, maximum));
    m_progress->setValue(std::min(position, std::max(1, maximum)));
}

void ArchiveDialog::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace sarnelo
