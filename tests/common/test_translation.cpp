// Qt's standard buttons and dialogs must read in Russian once the program has
// installed the translation.

#include "common/Translation.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace sarnelo {
namespace {

TEST(Translation, QtStandardTextsBecomeRussian)
{
    ASSERT_TRUE(installRussianTranslation(*QCoreApplication::instance()))
        << "qtbase_ru.qm not found in " << russianTranslationFolders().join(", ").toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
}

}  // namespace
}  // namespace sarnelo
