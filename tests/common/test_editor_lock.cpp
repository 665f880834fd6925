// The editor's lock: one editor per database folder, and on a server database
// one editor per database whatever the workstation.

#include "common/EditorLock.h"
#include "support/TestDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sarnelo;

TEST(EditorLock, OneEditorPerDatabaseFolder)
{
    QTemporaryDir dir;
    const QString db = dir.path();
    EXPECT_FALSE(isEditorOpen(db));
    {
        EditorLock first(db);
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(isEditorOpen(db));
        EditorLock second(db);
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.isHeld());
    }
    // Left with its holder.
    EXPECT_FALSE(isEditorOpen(db));
    EditorLock again(db);
    EXPECT_TRUE(again.acquire());
}

// Two workstations on one server database, each with a data folder of its
// own: the editor of one keeps the other's from starting, and the browser of
// either sees it open.
TEST(EditorLock, OneEditorPerServerDatabase)
{
    if (!test::onServer())
        GTEST_SKIP() << "needs the test server";
    test::TestDb t;
    const QString server = t.location();
    QTemporaryDir first, second;

    auto one = std::make_unique<EditorLock>(first.path(), server);
    ASSERT_TRUE(one->acquire());
    EXPECT_TRUE(isEditorOpen(second.path(), &t.db()));
    EXPECT_FALSE(isEditorOpen(second.path()));   // the folder alone knows nothing of it

    EditorLock two(second.path(), server);
    EXPECT_FALSE(two.acquire());
    // Refused on the server, so the folder's lock is not kept either.
    EXPECT_FALSE(isEditorOpen(second.path()));

    // The editor ends (its connection with it): the other workstation may start one.
    one.reset();
    EXPECT_FALSE(isEditorOpen(second.path(), &t.db()));
    EXPECT_TRUE(two.acquire());
    EXPECT_TRUE(isEditorOpen(first.path(), &t.db()));
    two.release();
    EXPECT_FALSE(isEditorOpen(first.path(), &t.db()));

    // Another server database is not locked by this one's editor.
    test::ServerDatabase other;
    Database otherDb = Database::openServer(other.location, test::uniqueConnection());
    EditorLock three(first.path(), server);
    ASSERT_TRUE(three.acquire());
    EXPECT_FALSE(isEditorOpen(second.path(), &otherDb));
    otherDb.close();
}
