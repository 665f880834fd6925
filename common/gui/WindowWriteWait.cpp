#include "common/gui/WindowWriteWait.h"

#include <QApplication>
#include <QProgressDialog>

namespace sarnelo {

WindowWriteWait::WindowWriteWait() = default;
WindowWriteWait::~WindowWriteWait() = default;

void WindowWriteWait::waiting(const QString& text)
{
    if (text.isEmpty()) {
        m_window.reset();
        return;
    }
    // A busy indicator without a range: how long the other program writes
    // is not known.
    m_window = std::make_unique<QProgressDialog>(text, QStringLiteral("Отмена"), 0, 0, QApplication::activeWindow());
    m_window->setWindowTitle(QStringLiteral("Сарнело"));
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setMinimumDuration(0);
    m_window->show();
    QApplication::processEvents();
}

bool WindowWriteWait::keepWaiting()
{
    QApplication::processEvents();
    return !(m_window && m_window->wasCanceled());
}

} // namespace sarnelo
