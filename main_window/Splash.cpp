#include "Splash.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace sarnelo {

// Shows a fixed 360 by 180 frameless splash window with the program name, a subtitle, a version
// line and a six-step bar, centred on the primary screen's available area. The caller moves the
// bar with advance while it builds windows, and position reports how far it has got.
Splash::Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Сарнело 3"), this);
    QFont f = name->font();
    f.setPointSize(24);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    auto* line = new QLabel(QStringLiteral("Раскрой листовых материалов"), this);
    line->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Версия 3.0"), this);
    version->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kSteps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(name);
    layout->addWidget(line);
    layout->addWidget(version);
    layout->addWidget(m_bar);
    setFixedSize(360, 180);
    setStyleSheet(QStringLiteral("Splash { background: #f4efe2; border: 1px solid #8a7a55; }"));
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Splash::advance()
{
    // Clamped at kSteps. repaint followed by processEvents draws the step at once, even though the
    // caller keeps the GUI thread busy.
    m_bar->setValue(qMin(m_bar->value() + 1, kSteps));
    repaint();
    QApplication::processEvents();
}

int Splash::position() const { return m_bar->value(); }

} // namespace sarnelo
