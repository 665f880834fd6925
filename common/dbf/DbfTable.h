#pragma once
// A table file in the dBase III / FoxPro 2.x format: a 32-byte header, one
// 32-byte descriptor per field, the 0x0D terminator, fixed-length records
// that begin with a deletion flag, and a 0x1A end-of-file byte.
//
// The layer knows fields and records, nothing of what a table means: the
// layouts of the interchange and export tables are built on top of it.
//
// Every write goes to the file at once (and is flushed), so that a table
// filled here can be read by another program, or by the cutting engine in
// this process, while it is still open. Every failure is a DbfError.

#include "common/dbf/CodePage.h"
#include "common/dbf/DbfError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QFile;

namespace sarnelo::dbf {

// The field types this layer reads and writes. Tables of other programs may
// hold further type letters (memo, integer, currency ...): such a table opens
// and its other fields are read; the field itself is refused when used.
enum class FieldType : char {
    Numeric = 'N',   // decimal text, right-aligned, declared decimals
    Float = 'F',     // written and read as Numeric
    Character = 'C', // text in the table's code page, padded with blanks
    Logical = 'L',   // one byte: T/F (Y/N and ? or blank read as well)
    Date = 'D',      // YYYYMMDD
};

struct FieldDef {
    QString name;   // up to 10 characters; written in upper case
    FieldType type = FieldType::Character;
    int width = 0;  // Logical is 1 wide, Date 8: 0 stands for that width
    int decimals = 0;

    static FieldDef numeric(const QString& name, int width, int decimals = 0)
    {
        return {name, FieldType::Numeric, width, decimals};
    }
    static FieldDef character(const QString& name, int width)
    {
        return {name, FieldType::Character, width, 0};
    }
    static FieldDef logical(const QString& name) { return {name, FieldType::Logical, 1, 0}; }
    static FieldDef date(const QString& name) { return {name, FieldType::Date, 8, 0}; }

    bool operator==(const FieldDef&) const = default;
};

// The path of the existing file PATH names, its file name matched in its
// folder without regard to case: the exact name first, else the first entry
// (in name order) equal to it without regard to case. Empty when none exists.
QString findTableFile(const QString& path);

class DbfTable {
public:
    enum class Access { ReadOnly, ReadWrite };

    // Writes a new, empty table (version byte 0x03, the code page's
    // language-driver byte, today's date) and opens it for writing. An
    // existing file of that name (matched without regard to case) is
    // replaced; the file appears complete or not at all.
    static DbfTable create(const QString& path, const QList<FieldDef>& fields,
                           CodePage codePage = CodePage::Cp866);

    // Opens an existing table (file name matched as findTableFile does). The
    // texts are read and written in CODEPAGE when given, else in the code
    // page of the header's language-driver byte.
    static DbfTable open(const QString& path, Access access = Access::ReadWrite,
                         std::optional<CodePage> codePage = std::nullopt);

    // Opens, for reading, a table another program wrote, to be imported
    // whole or not at all. Refused (DbfError, naming the file, and the record
    // and field where one is to blame) when the header counts more records
    // than the file holds (a truncated file), or when a numeric field of a
    // record not marked deleted holds a text that is not a finite number (a
    // blank field reads as 0). The texts are read in the code page of the
    // header's language-driver byte; when the byte names none we know (0
    // included), in the code page the texts themselves show (guessCodePage),
    // and the file is refused when they read as Russian in none.
    static DbfTable openToImport(const QString& path);

    // The checks of openToImport but the code page, on a table open already:
    // returns the character fields of the records that count, one line each.
    QByteArray checkWhole() const;

    // Refuses (DbfError) a table that lacks any of the fields NAMES: it is
    // not a table of KIND ("деталей Reidet"), whose fields these are.
    void requireFields(const QStringList& names, const QString& kind) const;

    DbfTable(DbfTable&&) noexcept;
    DbfTable& operator=(DbfTable&&) noexcept;
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;
    ~DbfTable(); // closes the file

    void close();
    bool isOpen() const;

    QString path() const { return path_; } // as found on disk
    CodePage codePage() const { return codePage_; }
    const QList<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Records marked deleted are counted and read like the others.
    int recordCount() const { return recordCount_; }
    bool isDeleted(int record) const;

    // The value of a field: Numeric/Float as double (blanks or a text that is
    // not a number give 0), Character as QString without trailing blanks,
    // Logical as bool, Date as QDate (invalid when blank or not a date).
    QVariant value(int record, const QString& field) const;

    // Sets one field of a record. Numbers are written right-aligned with the
    // field's decimals and "." as separator; a number that does not fit is
    // refused (nothing is written). Texts are cut to the width; characters
    // the code page lacks become "?". A null QVariant or an empty text blanks
    // the field.
    void setValue(int record, const QString& field, const QVariant& value);

    // Appends a record with every field blank, or with the given fields set
    // (names without regard to case; all values are checked before anything
    // is written). Returns the new record's index.
    int appendBlank();
    int append(const QVariantMap& values);

    void setDeleted(int record, bool deleted);

    // Removes every record: record count 0, the file ends after the header
    // with the end-of-file byte.
    void zap();

private:
    DbfTable();

    const FieldDef& field(const QString& name, int* index) const;
    void checkOpen() const;
    void checkWritable() const;
    void checkRecord(int record) const;
    const QByteArray& loadRecord(int record) const;
    QByteArray formatField(const FieldDef& def, const QVariant& value) const;
    QByteArray formattedValue(const FieldDef& def, const QVariant& value) const;
    void writeAt(qint64 position, const QByteArray& bytes);
    void writeHeaderCountAndDate();
    void touchHeaderDate();
    void flush();
    qint64 recordPosition(int record) const;

    QString path_;
    std::unique_ptr<QFile> file_;
    bool writable_ = false;
    CodePage codePage_ = CodePage::Cp866;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int recordCount_ = 0;
    qint64 headerCount_ = 0;       // as the header states it
    std::uint8_t languageDriver_ = 0;
    bool headerTouched_ = false; // the header's date was set since opening
    QList<FieldDef> fields_;
    QList<int> offsets_; // of each field within the record (0 is the deletion flag)
    QHash<QString, int> byName_; // upper-case name -> index

    // The record last read, so that reading a record field by field costs one
    // file read.
    mutable int bufferedRecord_ = -1;
    mutable QByteArray buffer_;
};

} // namespace sarnelo::dbf
