#pragma once
// What the files of the main window share: the key column names, the
// making of a menu command, and the guard that ends a command on an error of
// the database layer with its message.

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/InputRules.h"
#include "common/dbf/DbfError.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <functional>

namespace sarnelo::mainwindow {

inline const QString kNbDet = QStringLiteral("NBDET");
inline const QString kNbLst = QStringLiteral("NBLST");

inline QAction* addCommand(QWidget* owner, QMenu* menu, const QString& text, const char* name,
                           const QKeySequence& key, std::function<void()> slot)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, owner, std::move(slot));
    if (menu)
        menu->addAction(a);
    return a;
}

// Runs a command; an error of the database layer (or of a table file) ends
// the command with its message, as the general error handler of the program
// does.
template <typename F>
void guarded(F&& f)
{
    try {
        f();
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message()));
    } catch (const dbf::DbfError& e) {
        DialogService::current().error(e.message());
    }
}

} // namespace sarnelo::mainwindow
