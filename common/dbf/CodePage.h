#pragma once
// The two single-byte Cyrillic code pages that the workshop's files use:
// 866 (the DOS code page of FoxPro tables and the CAD program's exchange
// table) and 1251 (the Windows code page of the export files). The
// conversion tables are compiled in, so every platform writes the same bytes.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sarnelo::dbf {

enum class CodePage { Cp866 = 866, Cp1251 = 1251 };

// TEXT in the code page, one byte per character. A character the code page
// cannot hold becomes "?" (one "?" per character, also for characters outside
// the Basic Multilingual Plane).
QByteArray encode(const QString& text, CodePage codePage);

// BYTES read in the code page. A byte the code page leaves undefined (0x98 in
// 1251) becomes "?".
QString decode(const QByteArray& bytes, CodePage codePage);

// The language-driver byte of a FoxPro/dBase table header for the code page:
// 0x65 (FoxPro's "Russian MS-DOS") for 866, 0xC9 ("Russian Windows") for 1251.
std::uint8_t languageDriverId(CodePage codePage);

// The code page a header's language-driver byte stands for. Both ids of 866
// (dBase's 0x26 and FoxPro's 0x65) are known, and 0xC9 for 1251; any other
// byte, 0 included, is taken as 866, the code page of the workshop's tables.
CodePage codePageFromLanguageDriver(std::uint8_t id);

} // namespace sarnelo::dbf
