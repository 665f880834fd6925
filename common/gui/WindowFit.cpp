#include "WindowFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

namespace sarnelo {

namespace {

QString sizeKey(const QWidget* window)
{
    return QStringLiteral("windows/%1/size").arg(window->objectName());
}

// Sizes and places a window each time it is shown; remembers a size the
// user gave it when it is hidden.
class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget* window, QSize preferred) : QObject(window), m_window(window), m_preferred(preferred)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show)
            place();
        else if (event->type() == QEvent::Hide)
            remember();
        return false;
    }

private:
    void place()
    {
        if (m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QRect area = availableArea(m_window);
        if (area.isEmpty())
            return;
        QMargins frame;
        if (const QWindow* handle = m_window->windowHandle())
            frame = handle->frameMargins();
        const QRect inner = area.marginsRemoved(frame);

        QSize wanted = m_preferred.isValid() ? m_preferred : m_window->size();
        if (!m_window->objectName().isEmpty()) {
            const QSettings s(windowSettingsPath(), QSettings::IniFormat);
            const QSize remembered = s.value(sizeKey(m_window)).toSize();
            if (remembered.isValid())
                wanted = remembered;
        }
        const QSize least = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
        const QSize size = fittedSize(wanted, least, inner);
        m_window->resize(size);

        // Keep the place the dialog chose (centred on its parent) when it
        // fits; otherwise move the whole frame onto the screen.
        QRect g(m_window->pos() + QPoint(frame.left(), frame.top()), size);
        if (g.right() > inner.right())
            g.moveRight(inner.right());
        if (g.bottom() > inner.bottom())
            g.moveBottom(inner.bottom());
        if (g.left() < inner.left())
            g.moveLeft(inner.left());
        if (g.top() < inner.top())
            g.moveTop(inner.top());
        m_window->move(g.topLeft() - QPoint(frame.left(), frame.top()));
        m_shown = size;
    }

    void remember()
    {
        if (m_window->objectName().isEmpty() || !m_shown.isValid())
            return;
        if (m_window->isMaximized() || m_window->isFullScreen() || m_window->isMinimized())
            return;
        if (m_window->size() == m_shown)
            return;   // the user gave it no size of their own
        QSettings s(windowSettingsPath(), QSettings::IniFormat);
        s.setValue(sizeKey(m_window), m_window->size());
        m_shown = m_window->size();
    }

    QWidget* m_window;
    QSize m_preferred;
    QSize m_shown;
};

const char* const kOverflowMenuProperty = "sarneloOverflowMenu";

// A hidden label just before a choice list names the list's sub-menu.
QString labelText(const QLabel* label)
{
    QString t = label->text().trimmed();
    if (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t;
}

// Opens the overflow menu of `bar` below its arrow (a new one each time:
// what is cut off changes with the window's width).
void showOverflowMenu(QToolBar* bar, QToolButton* arrow);

// Keeps the arrow of a bar enabled (Qt disables it when only widgets were
// cut off) and opens the overflow menu on a press, before Qt's own menu.
class OverflowArrow : public QObject {
public:
    OverflowArrow(QToolBar* bar, QToolButton* arrow) : QObject(arrow), m_bar(bar), m_arrow(arrow)
    {
        arrow->installEventFilter(this);
        arrow->setEnabled(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_arrow)
            return false;
        switch (event->type()) {
        case QEvent::EnabledChange:
            // Only the bar's own switch is undone; a disabled window keeps
            // its arrow disabled with it.
            if (m_arrow->testAttribute(Qt::WA_ForceDisabled))
                m_arrow->setEnabled(true);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                showOverflowMenu(m_bar, m_arrow);
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }

private:
    QToolBar* m_bar;
    QToolButton* m_arrow;
};

} // namespace

QString windowSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sarnelo/window.ini");
}

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QScrollArea* scrollable(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName().isEmpty() ? QStringLiteral("scrollArea")
                                                     : page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // The page shows through: a scroll area on a tab looks like the tab.
    area->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    return area;
}

void keepOnScreen(QWidget* window, QSize preferred)
{
    new ScreenKeeper(window, preferred);
}

QSize fittedSize(QSize preferred, QSize least, const QRect& area)
{
    QSize s = preferred.boundedTo(area.size());
    return s.expandedTo(least);
}

namespace {

void showOverflowMenu(QToolBar* bar, QToolButton* arrow)
{
    if (auto* old = bar->property(kOverflowMenuProperty).value<QMenu*>())
        old->deleteLater();
    QMenu* menu = overflowMenu(bar, bar);
    bar->setProperty(kOverflowMenuProperty, QVariant::fromValue(menu));
    if (!menu->isEmpty())
        menu->popup(arrow->mapToGlobal(QPoint(0, arrow->height())));
}

} // namespace

QMenu* overflowMenu(QToolBar* bar, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("overflowMenu"));
    QString pendingTitle;
    bool separatorWanted = false;
    const auto beforeItem = [&] {
        if (separatorWanted && !menu->isEmpty())
            menu->addSeparator();
        separatorWanted = false;
    };
    for (QAction* a : bar->actions()) {
        if (!a->isVisible())
            continue;
        QWidget* w = bar->widgetForAction(a);
        if (!w || !w->isHidden())
            continue;   // shown on the bar itself
        if (a->isSeparator()) {
            separatorWanted = true;
            continue;
        }
        if (!qobject_cast<QWidgetAction*>(a)) {
            beforeItem();
            menu->addAction(a);
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            pendingTitle = labelText(label);
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            beforeItem();
            QAction* item = menu->addAction(button->icon(), button->text());
            item->setEnabled(button->isEnabled());
            item->setToolTip(button->toolTip());
            QPointer<QAbstractButton> target = button;
            QObject::connect(item, &QAction::triggered, button, [target] {
                if (target)
                    target->click();
            });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            beforeItem();
            const QString title = !pendingTitle.isEmpty() ? pendingTitle : combo->toolTip();
            QMenu* sub = menu->addMenu(title);
            sub->setEnabled(combo->isEnabled());
            for (int i = 0; i < combo->count(); ++i) {
                QAction* item = sub->addAction(combo->itemText(i));
                item->setCheckable(true);
                item->setChecked(i == combo->currentIndex());
                QPointer<QComboBox> target = combo;
                QObject::connect(item, &QAction::triggered, combo, [target, i] {
                    if (target)
                        target->setCurrentIndex(i);
                });
            }
        }
        pendingTitle.clear();
    }
    return menu;
}

void useOverflowMenu(QToolBar* bar)
{
    auto* arrow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (!arrow)
        return;
    // Qt's own arrow unfolds a main window's bar over the window below it;
    // on a bar inside a page or a dialog it opens a menu that leaves out
    // every widget (buttons, choice lists) and is disabled when only widgets
    // were cut off. The arrow opens this menu instead, on every bar.
    QObject::disconnect(arrow, &QAbstractButton::clicked, nullptr, nullptr);
    arrow->setCheckable(false);
    arrow->setToolTip(QStringLiteral("Остальные команды"));
    new OverflowArrow(bar, arrow);
    QObject::connect(arrow, &QAbstractButton::clicked, bar, [bar, arrow] { showOverflowMenu(bar, arrow); });
}

} // namespace sarnelo
