/*
 * Helpers shared by the command groups. One normalized location serves both for connecting and,
 * through dirArg, for the commands' own use; assignment splits COLUMN=VALUE arguments.
 */
#include "CommandSupport.h"

#include "database/Connection.h"
#include "common/Files.h"

namespace sarnelo::cli {

QString dirArg(const QString& dir)
{
    return normalizedLocation(dir);
}

Database openDb(const QString& dir)
{
    return connectDatabase(dirArg(dir), QStringLiteral("sarnelo-cli"));
}

std::pair<QString, QString> assignment(const QString& arg, const char* command)
{
    const int eq = arg.indexOf('=');
    // eq <= 0 rejects a missing = and an empty column such as =5. The value may be empty or
    // contain more = signs: A=b=c gives A and b=c.
    if (eq <= 0)
        throw BadUsage{QStringLiteral("%1: ожидается ПОЛЕ=ЗНАЧЕНИЕ, получено \"%2\"").arg(QString::fromLatin1(command), arg)};
    return {arg.left(eq), arg.mid(eq + 1)};
}

} // namespace sarnelo::cli
