#pragma once
// The two single-byte Cyrillic code pages that the workshop's files use:
// 866 (the DOS code page of FoxPro tables and the CAD program's exchange
// table) and 1251 (the Windows code page of the export files). The
// conversion tables are compiled in, so every platform writes the same bytes.
// Tables and texts of newer programs may come in UTF-8 instead: it is read
// (and written) as well, but no language-driver byte names it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sarnelo::dbf {

enum class CodePage { Cp866 = 866, Cp1251 = 1251, Utf8 = 65001 };

// TEXT in the code page, one byte per character. A character the code page
// cannot hold becomes "?" (one "?" per character, also for characters outside
// the Basic Multilingual Plane).
QByteArray encode(const QString& text, CodePage codePage);

// In UTF-8 every character is kept.
//
// BYTES read in the code page. A byte the code page leaves undefined (0x98 in
// 1251) becomes "?"; in UTF-8 a byte sequence that is not valid becomes the
// replacement character.
QString decode(const QByteArray& bytes, CodePage codePage);

// The language-driver byte of a FoxPro/dBase table header for the code page:
// 0x65 (FoxPro's "Russian MS-DOS") for 866, 0xC9 ("Russian Windows") for 1251,
// 0 (none) for UTF-8.
std::uint8_t languageDriverId(CodePage codePage);

// The code page a header's language-driver byte stands for. Both ids of 866
// (dBase's 0x26 and FoxPro's 0x65) are known, and 0xC9 for 1251; any other
// byte, 0 included, is taken as 866, the code page of the workshop's tables.
CodePage codePageFromLanguageDriver(std::uint8_t id);
// The code page the byte names, or nothing when it names none of ours (0,
// "no code page", included).
std::optional<CodePage> knownLanguageDriver(std::uint8_t id);

// Whether BYTES are valid UTF-8 holding at least one character beyond ASCII.
bool isUtf8Text(const QByteArray& bytes);

// The code page in which BYTES, a text of unknown code page, read as Russian
// text: UTF-8 when they are valid UTF-8; else whichever of 1251 and 866 makes
// more of the bytes above ASCII Russian letters, provided that it makes most
// of them letters. Plain ASCII reads alike in every code page: 866 then.
// Nothing when the bytes read as Russian in neither (binary data, another
// alphabet).
std::optional<CodePage> guessCodePage(const QByteArray& bytes);

} // namespace sarnelo::dbf
