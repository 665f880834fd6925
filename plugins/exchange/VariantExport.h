#pragma once
// The exports of a computed variant: the archive table that the variant
// browser imports again, the statistics table, and for the workshop's
// machines a DXF drawing per sheet and a CSV cut list.

#include "ExchangeData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace sarnelo::exchange {

// The characters an archive or statistics name may not contain because no
// file name may hold them: \ / : * ? " < > | in that order, then the control
// characters of the name (shown as "\xNN"). Letters of every case, digits,
// points and blanks are allowed. Empty when the name is allowed.
QString forbiddenNameCharacters(const QString& name);
// "Название файла для экспорта варинта не может содержать символов " + chars.
QString forbiddenNameMessage(const QString& chars);

// The default archive name: the date as "ddmmyy", "_", VNAME of the first section.
QString defaultArchiveName(const QDate& today, const QString& firstSectionName);

// The sections an export covers.
QList<qint64> sectionIds(const Database& db, qint64 nbvr, qint64 nbvrt = 0);

// How the archive was written.
enum class ArchiveOutcome {
    Refused,     // forbidden characters: nothing written
    Written,     // in the date subfolder of the target folder
    HandedOver,  // in the target folder for the outside program (the dialog closes)
};

struct ArchiveRequest {
    qint64 nbvr = 0;
    QList<qint64> sections;
    QString targetDir;
    QString name;             // without "V" and ".dbf"
    QString dbDir;            // where Rpath.ini lies
    QString templateFolder;
    QDate today = QDate::currentDate();
    // When set, the normal mode writes the file at this path instead of the
    // date subfolder (the command line names the file itself); the message
    // names it.
    QString exactPath;
    // Starts the outside program in its own folder; the default starts it detached.
    std::function<bool(const QString& program, const QString& workDir)> start;
};

// Writes "V" + name + ".dbf" (RASEI layout) with every piece of the sections;
// shows the messages of the refusal, of the hand-over and of completion.
// `written` receives the file's path.
ArchiveOutcome exportVariantArchive(const Database& db, const ArchiveRequest& r, QString* written = nullptr);

// Writes "S" + name + ".dbf" (Raseist layout) in the target folder: one row
// per section. Returns false (with the message) when the name is refused.
bool exportVariantStatistics(const Database& db, const QList<qint64>& sections, const QString& targetDir,
                             const QString& name, const QString& templateFolder, QString* written = nullptr);

// One DXF drawing per sheet of the sections, in DIR: returns the paths.
QStringList exportVariantDxf(const Database& db, const QList<qint64>& sections, const QString& dir);
// The DXF text of one sheet.
QByteArray sheetDxf(const Database& db, qint64 nbvrt, int sheetNum);
// The cut list of the sections as CSV (UTF-8, header, one line per piece).
QByteArray variantCsv(const Database& db, const QList<qint64>& sections);

} // namespace sarnelo::exchange
