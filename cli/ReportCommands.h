#pragma once
// sarnelo-cli report: every report of the reports library written to a PDF
// file, the same pages its preview shows. Like print-maps it paints pages and
// so runs in the offscreen GUI application main() makes for it.

#include <QStringList>
#include <QTextStream>

namespace sarnelo::cli {

// report DIR KIND [--variant NAME] [--section TMAT;MAT;G3] [--list 0|1]
//        [--status 0|1|2] [--order CUSTNUM] --pdf FILE
// Throws BadUsage for wrong arguments, DbError for a variant or a section
// that does not exist; a report the rules refuse gives its message and 1.
int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace sarnelo::cli
