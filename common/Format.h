#pragma once
// The one number-formatting helper. Numbers always use "." as the decimal
// separator, whatever the user's locale: they go into ini files, interchange
// files and query values as well as onto the screen.

#include <QString>

namespace sarnelo::fmt {

// Formats with a picture such as "0.##", "#.00", "000.0", "0.######", "0.00":
// '0' is a digit always shown, '#' a digit shown only when it matters.
// Rounds half away from zero at the last decimal the picture allows.
QString number(double value, const QString& picture);

// A thickness as material kinds are compared and shown: "0.##".
QString thickness(double value);

// The shortest text that reads back as the same double ("2800", "0.1", "16.5").
QString shortest(double value);

// Reads a decimal number written with "." (or ","), surrounding blanks
// allowed. Returns false when the text is not a number.
bool parseNumber(const QString& text, double* value);

} // namespace sarnelo::fmt
