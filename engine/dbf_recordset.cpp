/*
 * Reads and writes dBase-family tables. CDBFTableDef opens the table file, checks its 32-byte
 * header against the file size, parses the field descriptors, opens any memo file the header calls
 * for, and keeps one record buffer that ReadRecord fills and WriteRecord stores. CDBFRecordset
 * adds a current-record cursor, converts between field bytes and DBFValue, and runs AddNew or
 * Edit, then SetFieldValue, then Update; writes reread the header first so records appended
 * through other openings are counted. Bad data raises CDBFException; file-system errors are shown
 * to the user and close the table.
 */
#include "dbf_recordset.h"

#include "file_names.h"
#include "message_sink.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace cut {
namespace {

// Length of the zero-terminated text in at most SIZE bytes.
std::size_t TextLength(const char* text, std::size_t size)
{
    const void* end = std::memchr(text, '\0', size);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : size;
}

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kDescriptorEnd = 0x0D;
constexpr std::uint8_t kVisualFoxPro = 0x30;

// Little-endian throughout: U16 of bytes 0x2C, 0x01 is 300; U32, U64 and the Put functions use the
// same byte order.
std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t U64(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void PutU64(unsigned char* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Field types whose length is the length byte alone; every other type uses the
// length and decimal-count bytes as one 16-bit length.
bool HasByteLength(char type)
{
    return type == 'B' || type == 'F' || type == 'I' || type == 'N' || type == 'Y';
}

// Name is at most 11 bytes, cut at the first zero byte; type at byte 11, offset at bytes 12-15,
// length at 16, decimals at 17. A C field with 0x2C, 0x01 there gets length 300 and no decimals;
// an N field with 10, 2 gets length 10 and two decimals.
DBFField ParseDescriptor(const unsigned char* d)
{
    DBFField f;
    const char* name = reinterpret_cast<const char*>(d);
    f.name.assign(name, TextLength(name, 11));
    f.type = static_cast<char>(d[11]);
    f.offset = static_cast<int>(U32(d + 12));
    if (HasByteLength(f.type)) {
        f.length = d[16];
        f.decimals = d[17];
    } else {
        f.length = U16(d + 16);
        f.decimals = 0;
    }
    return f;
}

// Text is parsed as a number field would be and gives 0 when it is no number; an empty value also
// gives 0.
double ToNumber(const DBFValue& value)
{
    if (const double* d = std::get_if<double>(&value))
        return *d;
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    if (const std::string* s = std::get_if<std::string>(&value))
        return ParseNumericField(s->data(), s->size()).value_or(0.0);
    return 0.0;
}

// A number is written in the shortest form that reads back as the same double, so 2.5 becomes
// "2.5"; an empty value gives empty text.
std::string ToText(const DBFValue& value)
{
    if (const std::string* s = std::get_if<std::string>(&value))
        return *s;
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? "T" : "F";
    if (const double* d = std::get_if<double>(&value)) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    return {};
}

// Blank-pads short text and cuts long text to the field: "AB" in a field of length 5 becomes "AB
// ".
void PutText(unsigned char* field, int length, const std::string& text)
{
    std::memset(field, ' ', static_cast<std::size_t>(length));
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<std::size_t>(length)));
}

std::int64_t ClampToInt64(double v)
{
    // NaN gives 0 and values from the bounds outward give the int64 limits, so llround only sees
    // values it can convert.
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547748e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547748e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::llround(v));
}

} // namespace

// ---------------------------------------------------------------------------

CDBFException::CDBFException(int number) : m_number(number)
{
    char buf[32];
    // Only the number is known, so it becomes the message: 3010 reads "Error number 0x00000BC2."
    std::snprintf(buf, sizeof buf, "Error number 0x%08X.", static_cast<unsigned>(number));
    m_message = buf;
}

CDBFException::CDBFException(int number, std::string message) : m_number(number), m_message(std::move(message))
{
}

// ---------------------------------------------------------------------------

std::optional<double> ParseNumericField(const char* text, std::size_t length)
{
    // Blanks around the number; some writers pad with zero bytes.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0'; };
    std::size_t b = 0;
    std::size_t n = length;
    while (b < n && blank(text[b]))
        ++b;
    while (n > b && blank(text[n - 1]))
        --n;
    // A blank field, or one of zero bytes, reads as 0 rather than as no number.
    if (b == n)
        return 0.0;
    std::string_view number(text + b, n - b);
    // Only what a decimal number is made of: no comma, no inner blank, no
    // letters (from_chars would take "nan", "inf" and stop early at the rest).
    if (number.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return std::nullopt;
    // from_chars takes no leading plus, so it is dropped here; "+-3" and a lone "+" are refused.
    if (number[0] == '+') {
        number.remove_prefix(1);
        if (number.empty() || number[0] == '-')
            return std::nullopt;
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto r = std::from_chars(number.data(), end, value);
    // The whole text must be the number: "1-2" stops after the 1 and is refused.
    if (r.ptr != end || r.ec == std::errc::invalid_argument)
        return std::nullopt;
    // So "1e-400" gives 0 and "-1e400" gives minus infinity.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double only with a negative exponent; otherwise too large.
        const std::size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-')
            return 0.0;
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (r.ec != std::errc())
        return std::nullopt;
    return value;
}

std::string FormatNumericField(double value, int width, int decimals)
{
    if (width <= 0)
        return {};
    const std::string overflow(static_cast<std::size_t>(width), '*');
    if (!std::isfinite(value))
        return overflow;
    if (value == 0.0)
        value = 0.0; // no "-0"
    // Tries the requested decimals first, then fewer until the text fits: 1234.567 in width 6 with
    // 2 decimals gives "1234.57" (7 characters), then "1234.6", which fits. A conversion too long
    // for the 400-byte buffer is skipped the same way.
    for (int d = std::max(0, std::min(decimals, width)); d >= 0; --d) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, d);
        if (r.ec != std::errc())
            continue;
        std::string text(buf, r.ptr);
        // A negative value that rounds to zero is written as zero.
        if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
            text.erase(0, 1);
        // Fitting text is right-aligned with blanks: 3.14159 in width 8 with 2 decimals gives "
        // 3.14"; when even 0 decimals are too wide, the width is filled with asterisks.
        if (static_cast<int>(text.size()) <= width)
            return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
    }
    return overflow;
}

// ---------------------------------------------------------------------------

std::int32_t CDBFTableDef::RecordCount() const
{
    // The count is an unsigned 32-bit number at byte 4 read as signed, so counts above 2147483647
    // come out negative and OpenChecked refuses them.
    return static_cast<std::int32_t>(U32(m_header + 4));
}

int CDBFTableDef::HeaderLength() const
{
    return U16(m_header + 8);
}

int CDBFTableDef::RecordLength() const
{
    return U16(m_header + 10);
}

const DBFField* CDBFTableDef::FindField(const std::string& name) const
{
    for (const DBFField& f : m_fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

void CDBFTableDef::Open(const std::string& path, DBFOpenMode mode)
{
    Close();
    // Any exception from the checks closes the file and memo again, so a failed open leaves
    // nothing half open.
    try {
        OpenChecked(path, mode);
    } catch (...) {
        Close();
        throw;
    }
}

// Shows the error and closes without throwing; OpenChecked returns after it, so Open can end with
// the table closed and no exception, and callers must check IsOpen.
void CDBFTableDef::ReportFileError()
{
    ShowMessage(m_file.LastErrorMessage(), "Error");
    Close();
}

void CDBFTableDef::OpenChecked(const std::string& path, DBFOpenMode mode)
{
    if (!m_file.Open(path, mode))
        throw CDBFException(kDBFOpenFailed);
    m_path = path;

    bool failed = false;
    const std::size_t got = m_file.ReadAt(0, m_header, kHeaderSize, &failed);
    if (failed)
        return ReportFileError();
    if (got < kHeaderSize)
        throw CDBFException(kDBFHeaderShort);

    const std::int64_t headerLength = HeaderLength();
    const std::int64_t recordLength = RecordLength();
    const std::int64_t count = RecordCount();
    // A record holds at least the deletion byte and one byte of data.
    if (recordLength < 2 || count < 0)
        throw CDBFException(kDBFBadTable);
    const std::int64_t fileSize = m_file.Size();
    if (fileSize < 0)
        return ReportFileError();
    // Fits in 64 bits for any header values (at most 65535 + 65535 * 2147483647). A header of 65,
    // records of 11 bytes and a count of 3 give 98, so files of up to 99 bytes pass; for versions
    // other than 0x30 a shorter file is accepted and missing records surface in ReadRecord.
    const std::int64_t dataEnd = headerLength + recordLength * count;
    // One byte past the records is allowed: the end-of-file mark.
    if (fileSize > dataEnd + 1)
        throw CDBFException(kDBFBadTable);

    if (Version() == kVisualFoxPro) {
        // 328 is the least length for which ReadDescriptors counts one field: (328 - 296) / 32 =
        // 1.
        if (headerLength < 328)
            throw CDBFException(kDBFBadVfpHeader);
        if (fileSize < dataEnd)
            throw CDBFException(kDBFVfpTooShort);
    }
    ReadDescriptors();
    if (!m_file.IsOpen())
        return; // a file-system error was shown
    // A header must hold at least its 32 bytes and the descriptors' end mark,
    // and must lie inside the file: otherwise the records would be read from
    // wherever the damaged length points (a table of no records opened
    // without complaint).
    if (headerLength < static_cast<std::int64_t>(kHeaderSize) + 1 || headerLength > fileSize)
        throw CDBFException(kDBFBadTable);

    // A field reaching past the record would read and write outside it.
    for (const DBFField& f : m_fields)
        if (f.offset < 1 || f.length < 0 || f.offset + f.length > recordLength)
            throw CDBFException(kDBFBadTable);

    std::string memoExtension;
    m_memo = MemoFileFor(Version(), TableFlags(), path, &memoExtension);
    // The memo file's name is the table's path with its extension replaced: data/parts.dbf with
    // .FPT gives data/parts.FPT, passed to FindNoCase.
    if (m_memo) {
        std::size_t nameStart = path.find_last_of("/\\");
        nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
        std::size_t dot = path.rfind('.');
        if (dot == std::string::npos || dot < nameStart)
            dot = path.size();
        m_memo->Open(FindNoCase(path.substr(0, dot) + memoExtension), mode);
    }

    // The buffer starts zeroed and m_open is set last, so only a table that passed every check
    // counts as open.
    m_record.assign(static_cast<std::size_t>(recordLength), 0);
    m_open = true;
}

void CDBFTableDef::ReadDescriptors()
{
    m_fields.clear();
    bool failed = false;
    // Version 0x30 takes its field count from the header length, reads all descriptors in one read
    // and keeps each descriptor's stored offset; a header of 360 bytes gives (360 - 296) / 32 = 2
    // fields.
    if (Version() == kVisualFoxPro) {
        const std::size_t count = static_cast<std::size_t>((HeaderLength() - 296) / 32);
        std::vector<unsigned char> all(count * kDescriptorSize);
        const std::size_t got = m_file.ReadAt(kHeaderSize, all.data(), all.size(), &failed);
        if (failed)
            return ReportFileError();
        if (got < all.size())
            throw CDBFException(kDBFFieldsShort);
        for (std::size_t i = 0; i < count; ++i)
            m_fields.push_back(ParseDescriptor(all.data() + i * kDescriptorSize));
        return;
    }

    // Other versions read up to (header length - 33) / 32 descriptors one at a time, stop at the
    // 0x0D end mark, and lay fields out back to back from byte 1 whatever offsets the descriptors
    // hold; a header of 97 bytes allows 2.
    const int most = (HeaderLength() - 33) / 32;
    int offset = 1;
    for (int i = 0; i < most; ++i) {
        unsigned char d[kDescriptorSize];
        const std::size_t got = m_file.ReadAt(static_cast<std::int64_t>(kHeaderSize + i * kDescriptorSize), d,
                                              kDescriptorSize, &failed);
        if (failed)
            return ReportFileError();
        // A short read of at least one byte that starts with the end mark still ends the list
        // normally.
        if (got >= 1 && d[0] == kDescriptorEnd)
            break;
        if (got < kDescriptorSize)
            throw CDBFException(kDBFFieldsShort);
        DBFField f = ParseDescriptor(d);
        f.offset = offset;
        offset += f.length;
        m_fields.push_back(std::move(f));
    }
}

void CDBFTableDef::Close()
{
    if (m_memo) {
        m_memo->Close();
        m_memo.reset();
    }
    m_file.Close();
    m_path.clear();
    m_fields.clear();
    m_record.clear();
    m_open = false;
}

void CDBFTableDef::ReadRecord(std::int64_t index)
{
    // The index is not checked against RecordCount: one past the last record gives a short read,
    // reported as past the end when the file is too short to hold it, as a plain read error
    // otherwise.
    const std::int64_t offset = HeaderLength() + index * RecordLength();
    if (!m_open || index < 0)
        throw CDBFException(kDBFRecordRead);
    bool failed = false;
    const std::size_t got = m_file.ReadAt(offset, m_record.data(), m_record.size(), &failed);
    // The error is shown and also thrown; unlike in OpenChecked the table stays open.
    if (failed) {
        ShowMessage(m_file.LastErrorMessage(), "Error");
        throw CDBFException(kDBFRecordRead);
    }
    if (got < m_record.size()) {
        const std::int64_t size = m_file.Size();
        throw CDBFException(size >= 0 && offset + RecordLength() > size ? kDBFRecordPastEnd : kDBFRecordRead);
    }
}

void CDBFTableDef::WriteRecord(std::int64_t index)
{
    if (!m_open || index < 0 || !m_file.WriteAt(HeaderLength() + index * RecordLength(), m_record.data(), m_record.size()))
        throw CDBFException(kDBFRecordWrite);
}

void CDBFTableDef::RereadHeader()
{
    bool failed = false;
    unsigned char header[kHeaderSize];
    // Read into a local copy so a failed read leaves m_header as it was.
    if (m_file.ReadAt(0, header, kHeaderSize, &failed) < kHeaderSize || failed)
        throw CDBFException(kDBFHeaderIO);
    std::memcpy(m_header, header, kHeaderSize);
}

void CDBFTableDef::WriteHeader()
{
    if (!m_file.WriteAt(0, m_header, kHeaderSize))
        throw CDBFException(kDBFHeaderIO);
}

void CDBFTableDef::RewriteRecord(std::int64_t index)
{
    // Rereading first keeps m_header in step with the file, which other openings may have changed.
    RereadHeader();
    WriteRecord(index);
}

std::int64_t CDBFTableDef::AppendRecord()
{
    // Rereading picks up records appended through other openings, so the new one goes after them:
    // a count of 7 on disk puts it at index 7 and writes 8.
    RereadHeader();
    // The date of last update is left alone, and no end-of-file mark follows
    // the new record.
    const std::uint32_t count = U32(m_header + 4) + 1;
    PutU32(m_header + 4, count);
    const std::int64_t index = static_cast<std::int64_t>(count) - 1;
    // The record is written before the header, so the stored count never covers a record not yet
    // written.
    WriteRecord(index);
    WriteHeader();
    return index;
}

// ---------------------------------------------------------------------------

void CDBFRecordset::Open(const std::string& path, DBFOpenMode mode)
{
    Close();
    m_table.Open(path, mode);
    try {
        // m_table.Open may return with the table closed after showing a file error; otherwise the
        // first record is loaded, and an empty table leaves no current record (m_current -1).
        if (m_table.IsOpen() && m_table.RecordCount() > 0)
            MoveTo(0);
    } catch (...) {
        Close();
        throw;
    }
}

void CDBFRecordset::Close()
{
    m_table.Close();
    m_current = -1;
    m_mode = EditMode::None;
}

std::int64_t CDBFRecordset::GetRecordCount() const
{
    // The header's count as last read or updated here; the file is not reread.
    return m_table.IsOpen() ? m_table.RecordCount() : 0;
}

void CDBFRecordset::MoveTo(std::int64_t index)
{
    // Any pending add or edit is dropped; m_current changes only after the read succeeded.
    m_mode = EditMode::None;
    m_table.ReadRecord(index);
    m_current = index;
}

bool CDBFRecordset::IsDeleted() const
{
    return m_table.IsOpen() && m_current >= 0 && !m_table.Record().empty() && m_table.Record()[0] == '*';
}

bool CDBFRecordset::GetFieldValue(const std::string& name, DBFValue& value) const
{
    // False only for an unknown field; a known field returns true, with an empty value when its
    // type is unknown or its length too short, unless a number field throws.
    const DBFField* f = m_table.FindField(name);
    if (!f)
        return false;
    const unsigned char* p = m_table.Record().data() + f->offset;
    const char* text = reinterpret_cast<const char*>(p);
    switch (f->type) {
    case 'N':
    case 'F': {
        // An N or F field that is no number raises kDBFBadNumber through RaiseBadNumber, so
        // *number is only read when it holds a value.
        const std::optional<double> number = ParseNumericField(text, static_cast<std::size_t>(f->length));
        if (!number)
            RaiseBadNumber(f->name, std::string_view(text, static_cast<std::size_t>(f->length)));
        value = *number;
        return true;
    }
    case 'I':
        if (f->length < 4)
            break;
        value = static_cast<double>(static_cast<std::int32_t>(U32(p)));
        return true;
    case 'B':
        if (f->length < 8)
            break;
        {
            const std::uint64_t bits = U64(p);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            value = d;
        }
        return true;
    case 'Y':
        if (f->length < 8)
            break;
        // A signed 64-bit count of ten-thousandths: 123456 reads as 12.3456.
        value = static_cast<double>(static_cast<std::int64_t>(U64(p))) / 10000.0;
        return true;
    case 'C':
    case 'D': {
        // Text ends at the first zero byte and loses trailing blanks; leading blanks are kept.
        std::size_t n = TextLength(text, static_cast<std::size_t>(f->length));
        while (n > 0 && text[n - 1] == ' ')
            --n;
        value = std::string(text, n);
        return true;
    }
    case 'L':
        // Any other first byte, such as a blank or '?', reads as an empty value.
        switch (text[0]) {
        case 'T': case 't': case 'Y': case 'y': value = true; break;
        case 'F': case 'f': case 'N': case 'n': value = false; break;
        default: value = std::monostate{}; break;
        }
        return true;
    default:
        break;
    }
    value = std::monostate{};
    return true;
}

double CDBFRecordset::GetNumber(const std::string& name) const
{
    DBFValue value;
    if (!GetFieldValue(name, value))
        return 0.0;
    if (const double* d = std::get_if<double>(&value))
        return *d;
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    // Text from a C or D field is parsed as a number: blank text gives 0, other non-numeric text
    // throws.
    if (const std::string* s = std::get_if<std::string>(&value)) {
        const std::optional<double> number = ParseNumericField(s->data(), s->size());
        if (!number)
            RaiseBadNumber(name, *s);
        return *number;
    }
    return 0.0;
}

void CDBFRecordset::RaiseBadNumber(const std::string& field, std::string_view text) const
{
    // The text as it stands, blanks around it dropped and bytes that would
    // not show replaced.
    std::string shown;
    // Bytes are replaced before blanks are trimmed, so zero bytes show as '?' and are not trimmed
    // away.
    for (char c : text)
        shown += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) ? '?' : c;
    const std::size_t first = shown.find_first_not_of(' ');
    shown = first == std::string::npos ? std::string() : shown.substr(first, shown.find_last_not_of(' ') - first + 1);
    // Records are counted from 1 in the message, so m_current 0 is reported as record 1.
    throw CDBFException(kDBFBadNumber, "Field " + field + " of record " + std::to_string(m_current + 1) + " in "
                                           + m_table.Path() + " holds \"" + shown + "\", which is not a number.");
}

bool CDBFRecordset::SetFieldValue(const std::string& name, const DBFValue& value)
{
    const DBFField* f = m_table.FindField(name);
    if (!f)
        return false;
    // Text that is no number is not written into a number field as one.
    if (const std::string* s = std::get_if<std::string>(&value);
        s && std::string_view("NFIBY").find(f->type) != std::string_view::npos
        && !ParseNumericField(s->data(), s->size()))
        return false;
    // Only the record buffer changes here; Update, Delete or Undelete put it into the file.
    unsigned char* p = m_table.Record().data() + f->offset;
    switch (f->type) {
    case 'N':
    case 'F': {
        // The text is exactly the field width (nothing for width 0), so the copy stays inside the
        // field; a value too wide fills it with asterisks.
        const std::string text = FormatNumericField(ToNumber(value), f->length, f->decimals);
        std::memcpy(p, text.data(), text.size());
        return true;
    }
    case 'I': {
        if (f->length < 4)
            return false;
        // Rounded, then clamped to the 32-bit range: 2.5 is stored as 3 and 3e9 as 2147483647.
        const std::int64_t v = std::clamp<std::int64_t>(ClampToInt64(ToNumber(value)),
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
        PutU32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
        return true;
    }
    case 'B': {
        if (f->length < 8)
            return false;
        const double d = ToNumber(value);
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        PutU64(p, bits);
        return true;
    }
    case 'Y':
        if (f->length < 8)
            return false;
        // Scaled to ten-thousandths and rounded: 12.34567 is stored as 123457.
        PutU64(p, static_cast<std::uint64_t>(ClampToInt64(ToNumber(value) * 10000.0)));
        return true;
    case 'C':
    case 'D':
        PutText(p, f->length, ToText(value));
        return true;
    case 'L': {
        char c = ' ';
        // Booleans and numbers give T or F, text its first character upper-cased ("yes" gives Y);
        // empty text or an empty value leaves a blank.
        if (const bool* b = std::get_if<bool>(&value))
            c = *b ? 'T' : 'F';
        else if (const double* d = std::get_if<double>(&value))
            c = *d != 0.0 ? 'T' : 'F';
        else if (const std::string* s = std::get_if<std::string>(&value); s && !s->empty())
            c = static_cast<char>(std::toupper(static_cast<unsigned char>((*s)[0])));
        if (f->length > 0)
            p[0] = static_cast<unsigned char>(c);
        return true;
    }
    default:
        return false;
    }
}

void CDBFRecordset::AddNew()
{
    if (!m_table.IsOpen())
        return;
    std::vector<unsigned char>& record = m_table.Record();
    // Zero-filling gives fields of other types zero bytes; N, F, C, D and L fields then get what
    // SetFieldValue writes for a default-constructed DBFValue.
    std::fill(record.begin(), record.end(), 0);
    for (const DBFField& f : m_table.Fields()) {
        switch (f.type) {
        case 'N':
        case 'F':
        case 'C':
        case 'D':
        case 'L':
            SetFieldValue(f.name, DBFValue{});
            break;
        case 'M':
        case 'G':
        case 'P':
            // dBase keeps a memo's block number as ten characters, Visual FoxPro as four bytes.
            if (f.length == 10)
                std::memset(record.data() + f.offset, ' ', 10);
            break;
        default:
            break;
        }
    }
    // A blank first byte marks the new record as not deleted; m_current is kept until Update
    // appends the buffer and moves to it.
    record[0] = ' ';
    m_mode = EditMode::Adding;
}

void CDBFRecordset::Edit()
{
    // Without a current record there is nothing to rewrite, so the mode stays as it was.
    if (m_table.IsOpen() && m_current >= 0)
        m_mode = EditMode::Editing;
}

void CDBFRecordset::Update()
{
    const EditMode mode = m_mode;
    // The mode is cleared before writing, so a write that throws leaves no pending add or edit;
    // with no mode set nothing is written.
    m_mode = EditMode::None;
    if (mode == EditMode::Adding) {
        m_current = m_table.AppendRecord();
    } else if (mode == EditMode::Editing) {
        m_table.RewriteRecord(m_current);
    }
}

void CDBFRecordset::Delete()
{
    if (!m_table.IsOpen() || m_current < 0)
        return;
    if (m_mode == EditMode::Adding)
        MoveTo(m_current); // a pending new record is dropped, not written over this one
    m_mode = EditMode::None;
    // The whole buffer is written with the mark, not through Update: in editing mode unsaved field
    // changes go into the file with it.
    m_table.Record()[0] = '*';
    m_table.WriteRecord(m_current);
}

void CDBFRecordset::Undelete()
{
    if (!m_table.IsOpen() || m_current < 0)
        return;
    if (m_mode == EditMode::Adding)
        MoveTo(m_current);
    m_mode = EditMode::None;
    m_table.Record()[0] = ' ';
    m_table.WriteRecord(m_current);
}

} // namespace cut
