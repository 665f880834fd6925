#include "common/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace sarnelo {

QStringList russianTranslationFolders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool installRussianTranslation(QCoreApplication& app)
{
    // Owned by the application, so that it lives as long as the texts are used.
    auto* translator = new QTranslator(&app);
    for (const QString& folder : russianTranslationFolders()) {
        if (translator->load(QStringLiteral("qtbase_ru"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

}  // namespace sarnelo
