/*
 * Shows the three kinds of modal message box that the DialogService interface asks for, each built
 * by hand with Russian button captions and parented to the widget given by setParent or the
 * constructor. Each call blocks in exec until the box closes.
 */
#include "MessageBoxDialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace sarnelo {

namespace {
// An empty caption falls back to the application's display name, so no box has a blank title.
QString titleOr(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

Answer MessageBoxDialogService::question(const QString& text, const QString& caption, bool withCancel)
{
    QMessageBox box(QMessageBox::Question, titleOr(caption), text, QMessageBox::NoButton, m_parent);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = withCancel ? box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(yes);
    // Escape or closing the box counts as Cancel when that button exists, otherwise as No. Enter
    // picks Yes.
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (cancel && box.clickedButton() == cancel)
        return Answer::Cancel;
    // Any outcome other than Yes or the Cancel button, including a box closed without a click, is
    // read as No.
    return Answer::No;
}

void MessageBoxDialogService::message(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Information, titleOr(caption), text, QMessageBox::NoButton, m_parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void MessageBoxDialogService::error(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, titleOr(caption), text, QMessageBox::NoButton, m_parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace sarnelo
