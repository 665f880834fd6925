/*
 * A frameless splash window that stays on top and shows a title, a loading note and a progress bar
 * of kSteps steps. The loader advances it with setStep, and each call paints the new value before
 * it returns.
 */
#include "EditorSplash.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace sarnelo::editor {

EditorSplash::EditorSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Сарнело-Виз"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Модуль визуализации сарнелоных карт\nЗагрузка варианта..."), this);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kSteps);
    m_bar->setValue(0);
    v->addWidget(m_bar);
    setFixedSize(420, 180);
}

void EditorSplash::setStep(int step)
{
    m_bar->setValue(step);
    repaint();
    // Only non-input events are handled here, so the bar repaints while loading keeps the event
    // loop busy, and clicks or keys cannot reach any window in the meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace sarnelo::editor
