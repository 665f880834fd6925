#pragma once
// Windows that fit a small screen (1024 x 768 and up) with every command in
// reach: the screen area a window may use, long forms that scroll instead of
// growing, a remembered window size that is never larger than the screen, and
// tool bars whose overflow arrow opens a menu of what did not fit.

#include <QRect>
#include <QSize>
#include <QString>

class QMenu;
class QScrollArea;
class QToolBar;
class QWidget;

namespace sarnelo {

// The file where the windows keep their sizes (and the main window its state).
QString windowSettingsPath();

// The part of the screen a window may cover: the available geometry of the
// screen it is on (the primary screen before it is shown).
QRect availableArea(const QWidget* window);

// `page` inside a frameless scroll area that scrolls only when the window is
// smaller than the page; the page keeps its full width where there is room.
QScrollArea* scrollable(QWidget* page);

// Every time `window` is shown: the size the user last gave it (remembered
// under its object name), else `preferred`, else its own size, made no larger
// than the screen area and moved onto it. A size the user gave is remembered
// when the window is hidden. The object name must be set and unique.
void keepOnScreen(QWidget* window, QSize preferred = {});

// The size keepOnScreen would give a window of this preferred size on this
// screen area (no larger than the area, no smaller than `least`).
QSize fittedSize(QSize preferred, QSize least, const QRect& area);

// The overflow arrow of a tool bar opens a menu with the commands that did
// not fit (buttons as commands, choice lists as sub-menus), on a main
// window's bar instead of unfolding the bar over the window, on a bar inside
// a page or a dialog instead of Qt's menu that leaves the widgets out.
void useOverflowMenu(QToolBar* bar);

// The menu the overflow arrow would open now (built anew; the caller owns it).
// Exposed so that a test can see what a narrow window still offers.
QMenu* overflowMenu(QToolBar* bar, QWidget* parent);

} // namespace sarnelo
