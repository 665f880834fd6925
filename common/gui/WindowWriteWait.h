#pragma once
// How a program with windows waits for another program's write to the
// database: a small window says "Ожидание базы данных: в нее пишет другая
// программа..." while the wait lasts, the program's windows keep painting,
// and its "Отмена" ends the wait (the command then fails in the program's
// words, nothing written). Installed for a program's whole life, so that an
// archive, an import or a card's save waits as a cutting run does; the
// cutting run installs its own for its kinds.

#include "common/Database.h"

#include <memory>

class QProgressDialog;

namespace sarnelo {

class WindowWriteWait : public WriteWaiter {
public:
    WindowWriteWait();
    ~WindowWriteWait() override;
    void waiting(const QString& text) override;
    bool keepWaiting() override;

    // The window shown while waiting (null outside a wait); for the tests.
    QProgressDialog* window() const { return m_window.get(); }

private:
    std::unique_ptr<QProgressDialog> m_window;
};

} // namespace sarnelo
