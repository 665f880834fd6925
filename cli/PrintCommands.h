#pragma once
// sarnelo-cli print-maps: the cutting-map printouts of a variant written to a
// PDF file, the same pages the preview shows. It needs a QGuiApplication
// (fonts); main() makes one, offscreen, for this command.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sarnelo::cli {

// A usage error of the command, reported with the usage text.
struct PrintMapsUsage {
    QString message;
};

// The commands that need pages (and so a QGuiApplication).
bool needsPages(const QString& command);

// Writes the pages; throws PrintMapsUsage, or DbError for a variant or a
// section that does not exist and a file that cannot be written.
int printMaps(const QStringList& args, QTextStream& out);

} // namespace sarnelo::cli
