/*
 * Finds and installs Qt's Russian base translation. The folder list gives the search order,
 * loading stops at the first folder where qtbase_ru loads, and installing hands the translator
 * over to the application object.
 */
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

std::unique_ptr<QTranslator> loadRussianTranslation()
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : russianTranslationFolders()) {
        if (translator->load(QStringLiteral("qtbase_ru"), folder))
            return translator;
    }
    return nullptr;
}

bool installRussianTranslation(QCoreApplication& app)
{
    std::unique_ptr<QTranslator> translator = loadRussianTranslation();
    if (!translator)
        return false;
    // Owned by the application, so that it lives as long as the texts are used.
    translator->setParent(&app);
    // release() comes after setParent() because from here on the application deletes the
    // translator, and the unique_ptr must not delete it as well.
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace sarnelo
