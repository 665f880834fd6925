#pragma once
// Moving an accepted variant to the archive: the variant and its sections are
// marked archived and, as the settings say, the cut parts are subtracted from
// the parts list, the used sheets taken out of stock, and the remnants put
// into stock and into free storage cells.

#include <QString>

namespace sarnelo {

class Database;
class RunReporter;

extern const char* const kArchiveQuestion;   // with "%1" for the name

// Asks the user, then moves the variant of that name. Returns true when the
// variant was moved; false when the user said no or the name matches no
// variant or several. The whole move is one transaction. A variant without
// any section is refused before the question: with refusal the reason is
// put there, without it it is shown as an error message.
bool ArchiveVariant(const Database& db, const QString& name, RunReporter* progress = nullptr,
                    QString* refusal = nullptr);

} // namespace sarnelo
