#pragma once
// How the command line waits for another program's write to the database:
// it says so once on standard error, waits up to 15 minutes (SARNELO_DB_WAIT
// seconds, when set), and Ctrl+C during the wait ends it (the command then
// fails, nothing written). Outside a wait Ctrl+C ends the program as always.

#include "common/Database.h"

namespace sarnelo::cli {

class ConsoleWait : public WriteWaiter {
public:
    ConsoleWait();
    void waiting(const QString& text) override;
    bool keepWaiting() override;
    qint64 limitMs() const override { return m_limitMs; }

private:
    qint64 m_limitMs;
};

} // namespace sarnelo::cli
