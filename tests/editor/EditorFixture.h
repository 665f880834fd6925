#pragma once
// A small section built in the test: one variant, one section of "ЛДСП Белый
// 16", sheets of 2800 x 2070 with trim 10 and kerf 4, handed over to the
// editor through the settings row.

#include "database/Directories.h"
#include "common/Database.h"
#include "editor/EditorSession.h"
#include "support/TestDb.h"

#include <QVariantMap>

#include <memory>

namespace sarnelo::test {

class EditorFixture {
public:
    explicit EditorFixture(int method = 0);

    const Database& db() const { return t.db(); }
    qint64 nbvr = 0, nbvrt = 0;

    // A sheet of the section, numbered NUM.
    void sheet(int num, qint64 nblst = 1, double g1 = 2800, double g2 = 2070);
    // A piece row of RVDET; returns its key.
    qint64 piece(int numlst, qint64 nbdet, double x, double y, double w, double h, int cnt = 1,
                 const QVariantMap& more = {});
    // A stock row of RLST of the section's material.
    qint64 stock(int cnt, double g1 = 2800, double g2 = 2070);

    // Loads the section into a fresh editor session.
    editor::Session& load();
    editor::Session& session() { return *m_session; }

    // Every row of the working tables, as text (for before/after comparisons).
    QStringList workingRows() const;
    // Every row of the section's tables, as text.
    QStringList sectionRows() const;

    TestDb t;

    // The workshop every window is opened on in the window tests: two sheets
    // with pieces and a remnant, the demo data beside them, and a program
    // folder (its DB_SYS and LIBMAT made) in the fixture's folder.
    static std::unique_ptr<EditorFixture> windowWorkshop(AppDirs* dirs);

private:
    std::unique_ptr<editor::Session> m_session;
};

} // namespace sarnelo::test
