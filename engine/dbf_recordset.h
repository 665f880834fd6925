#pragma once
// A small table layer over DBF files (dBase III/IV, FoxPro, Visual FoxPro):
// open a table, move to a record, read and write fields by name, append,
// update, mark deleted. The engine's tables hold numeric fields only; the
// character, logical, date and binary number types are converted as well,
// memo contents are not.

#include "dbf_file.h"
#include "dbf_memo.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cut {

// Error numbers raised as CDBFException.
enum DBFErrorNumber : int {
    kDBFOpenFailed = 3002,       // the table file cannot be opened
    kDBFHeaderShort = 3004,      // the header is shorter than 32 bytes
    kDBFHeaderIO = 3005,         // the header cannot be read again or written back during an update
    kDBFBadTable = 3006,         // record length below 2, negative record count, file too long, field outside the record
    kDBFBadVfpHeader = 3007,     // Visual FoxPro header shorter than 328 bytes
    kDBFVfpTooShort = 3008,      // Visual FoxPro file shorter than its header and records
    kDBFFieldsShort = 3009,      // the field descriptors cannot be read in full
    kDBFMemoOpenFailed = 3010,   // the memo file cannot be opened
    kDBFMemoHeaderShort = 3011,  // the memo file's header cannot be read
    kDBFMemoBlockSize = 3012,    // the memo file's block size is 0
    kDBFRecordPastEnd = 3017,    // a record to be read reaches past the end of the file
    kDBFRecordRead = 3018,       // any other failed record read
    kDBFRecordWrite = 3019,      // a record cannot be written
    kDBFBadNumber = 3020,        // a numeric field holds text that is not a number
};

class CDBFException : public std::exception {
public:
    explicit CDBFException(int number);
    // An error that says what is wrong in words of its own.
    CDBFException(int number, std::string message);
    int Number() const noexcept { return m_number; }
    // "Error number 0x00000BBA." for 3002: the errors of the table structure
    // have no text of their own.
    const std::string& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_number;
    std::string m_message;
};

// A field value. Numeric fields (N, F, I, B, Y) give and take a double,
// character and date fields a string, logical fields a bool; an empty value
// writes a blank field.
using DBFValue = std::variant<std::monostate, bool, double, std::string>;

struct DBFField {
    std::string name;
    char type = 'C';
    int length = 0;    // bytes in the record
    int decimals = 0;  // numeric fields only
    int offset = 0;    // from the start of the record (byte 0 is the deletion flag)
};

// One open table file: its header, field descriptors and one record buffer.
class CDBFTableDef {
public:
    CDBFTableDef() = default;
    CDBFTableDef(const CDBFTableDef&) = delete;
    CDBFTableDef& operator=(const CDBFTableDef&) = delete;
    ~CDBFTableDef() { Close(); }

    // Raises CDBFException when the table cannot be opened or is not a valid
    // table. A file-system error while reading is shown to the user and
    // leaves the table closed without raising.
    void Open(const std::string& path, DBFOpenMode mode);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }

    std::uint8_t Version() const { return m_header[0]; }
    std::int32_t RecordCount() const;
    int HeaderLength() const;
    int RecordLength() const;
    std::uint8_t TableFlags() const { return m_header[28]; }
    const std::vector<DBFField>& Fields() const { return m_fields; }
    const DBFField* FindField(const std::string& name) const;
    const CMemoFile* Memo() const { return m_memo.get(); }

    std::vector<unsigned char>& Record() { return m_record; }
    const std::vector<unsigned char>& Record() const { return m_record; }

    void ReadRecord(std::int64_t index);   // 3017, 3018
    void WriteRecord(std::int64_t index);  // 3019
    // Reads the header again, counts one more record, writes the buffer as
    // that record and writes the header back; returns the new record's index.
    std::int64_t AppendRecord();           // 3005, 3019
    // Reads the header again and writes the buffer over record INDEX.
    void RewriteRecord(std::int64_t index); // 3005, 3019

private:
    void OpenChecked(const std::string& path, DBFOpenMode mode);
    void ReadDescriptors();
    void RereadHeader();
    void WriteHeader();
    // Shows the file layer's message and closes; used for file-system errors.
    void ReportFileError();

    CDBFFile m_file;
    std::string m_path;
    unsigned char m_header[32] = {};
    std::vector<DBFField> m_fields;
    std::vector<unsigned char> m_record;
    std::unique_ptr<CMemoFile> m_memo;
    bool m_open = false;
};

class CDBFRecordset {
public:
    enum class EditMode { None, Editing, Adding };

    CDBFRecordset() = default;
    CDBFRecordset(const CDBFRecordset&) = delete;
    CDBFRecordset& operator=(const CDBFRecordset&) = delete;
    ~CDBFRecordset() { Close(); }

    // Opens the table and moves to its first record, if there is one.
    void Open(const std::string& path, DBFOpenMode mode = DBFOpenMode::ReadWrite);
    bool IsOpen() const { return m_table.IsOpen(); }
    void Close();

    // The record count of the header as last read; deleted records count.
    std::int64_t GetRecordCount() const;
    // Reads record INDEX (0-based) and makes it current; ends any edit.
    void MoveTo(std::int64_t index);
    std::int64_t GetCurrentIndex() const { return m_current; }
    bool IsDeleted() const;

    // Field names match exactly, with regard to case. Both return false when
    // the table has no such field (and, for set, when its type is not
    // supported); nothing is changed then.
    bool HasField(const std::string& name) const { return m_table.FindField(name) != nullptr; }
    // A numeric field whose text is not a number raises kDBFBadNumber.
    bool GetFieldValue(const std::string& name, DBFValue& value) const;
    bool SetFieldValue(const std::string& name, const DBFValue& value);
    // The named field of the current record as a number: numeric fields as
    // read, text fields parsed like numeric ones, logical fields 1 or 0,
    // anything else 0. Text that is not a number raises kDBFBadNumber, with a
    // message naming the record, the field, the table and the text.
    double GetNumber(const std::string& name) const;

    void AddNew();  // blank record buffer, edit mode adding
    void Edit();    // edit mode editing for the current record
    void Update();  // appends (adding) or rewrites (editing) the record
    void Delete();  // marks the current record deleted and writes it
    void Undelete();

    EditMode GetEditMode() const { return m_mode; }
    const CDBFTableDef& TableDef() const { return m_table; }

private:
    [[noreturn]] void RaiseBadNumber(const std::string& field, std::string_view text) const;

    CDBFTableDef m_table;
    std::int64_t m_current = -1;
    EditMode m_mode = EditMode::None;
};

// Numeric field text: a decimal number (sign, digits, point, exponent) with
// blanks around it, blanks alone read as 0; decimal point whatever the locale.
// Anything else ("1,5", "9   2", "abc", "***", "nan") is no number: nullopt.
// A number too large for a double is infinite, one too small 0.
std::optional<double> ParseNumericField(const char* text, std::size_t length);
// VALUE in fixed point with DECIMALS, right-aligned in WIDTH characters.
// A value too wide loses decimals first; one that does not fit even without
// decimals (or is not finite) fills the field with '*', as dBase does.
std::string FormatNumericField(double value, int width, int decimals);

} // namespace cut
