/*
 * Reads, creates and edits dBase/FoxPro tables. `open` parses the header and field descriptors
 * into `fields_`, `offsets_` and the upper-case name index `byName_`, and limits the record count
 * to what the file can hold. Reads go through a one-record buffer (`buffer_`, `bufferedRecord_`)
 * and are decoded by field type. `setValue`, `setDeleted`, `append` and `zap` write bytes in
 * place, flush, keep the header's count and date current and patch the buffer to match. `create`
 * checks every definition, writes a new header through `QSaveFile` and reopens it with `open`.
 * `openToImport` also scans every live record and guesses the code page when the header names none
 * of ours.
 */
#include "DbfTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace sarnelo::dbf {

namespace {

// A header is 32 bytes and each field descriptor 32 more; a 0x0D byte ends the descriptors and
// 0x1A ends the file. The first byte of every record is its deletion flag: '*' when deleted, a
// blank when live.
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr char kDeletedFlag = '*';
// Limits enforced only by `create`: at most 255 fields, names of up to 10 characters, numeric
// widths up to 20 and character widths up to 254, so each width fits the single byte `create`
// writes.
constexpr int kMaxFields = 255;
constexpr int kMaxNameLength = 10;
constexpr int kMaxNumericWidth = 20;
constexpr int kMaxCharacterWidth = 254;

// Paths in messages use the platform's separators, so the user sees them as the file manager shows
// them.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Little-endian: bytes 0x41 0x01 read as 0x0141, that is 321.
quint16 readU16(const QByteArray& b, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The low half comes from the first two bytes, the high half from the next two.
quint32 readU32(const QByteArray& b, int at)
{
    return static_cast<quint32>(readU16(b, at)) | static_cast<quint32>(readU16(b, at + 2)) << 16;
}

// Writes the low byte, then the high byte; any bits above 16 are dropped.
void putU16(QByteArray& b, int at, quint32 v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putU32(QByteArray& b, int at, quint32 v)
{
    putU16(b, at, v & 0xFFFF);
    putU16(b, at + 2, v >> 16);
}

// Header bytes 1..3 (year since 1900, month, day) and 4..7 (record count).
QByteArray countAndDate(int recordCount)
{
    // The year byte counts from 1900 and is clamped to 0..255 so that it fits one byte. The record
    // count goes at offset 3 of this chunk, which lands at header byte 4 because the chunk is
    // written at byte 1.
    const QDate today = QDate::currentDate();
    QByteArray b(7, '\0');
    b[0] = static_cast<char>(std::clamp(today.year() - 1900, 0, 255));
    b[1] = static_cast<char>(today.month());
    b[2] = static_cast<char>(today.day());
    putU32(b, 3, static_cast<quint32>(recordCount));
    return b;
}

// Versions of the dBase/FoxPro family whose header and descriptors have the
// layout read here (dBase II, 0x02, has another layout and is not one of them).
bool isKnownVersion(unsigned char v)
{
    // `open` refuses a file whose first byte is not one of these.
    switch (v) {
    case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

bool isVisualFoxPro(unsigned char v)
{
    // Only these versions give each field's offset in descriptor bytes 12..15; `open` computes
    // offsets as a running sum for every other version.
    return v == 0x30 || v == 0x31 || v == 0x32;
}

// Field texts of other writers may be padded with NULs as well as blanks.
QByteArray withoutPadding(QByteArray bytes)
{
    // Only trailing padding is cut: "AB \0 " gives "AB", while blanks inside the text stay.
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    bytes.truncate(end);
    return bytes;
}

// The number a numeric field holds: 0 when blank; nothing when its text is
// not a finite number (a letter, FoxPro's "****" of a value too wide, "Inf").
std::optional<double> numberIn(const QByteArray& text)
{
    // Leading blanks are dropped too, since numbers are stored right-justified.
    const QByteArray t = withoutPadding(text).trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    // A NUL-padded or all-blank field has already become 0 above, so only genuinely bad text
    // reaches the failure branch.
    const double v = t.toDouble(&ok); // always "." as separator
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// `value()` uses this, so a number it cannot parse reads as 0; refusing such values is left to
// `checkWhole`.
double parseNumber(const QByteArray& text)
{
    return numberIn(text).value_or(0.0);
}

// VALUE with DECIMALS digits after ".", rounded half away from zero as the
// number reads in decimal (2.675 gives 2.68 although its binary value lies
// just below): the shortest text that reads back as VALUE is rounded, not
// the binary value.
QByteArray formatNumber(double value, int decimals)
{
    // With no precision given, `to_chars` in fixed format yields the shortest text that reads back
    // as the same double. The largest double has 309 integer digits and the smallest subnormal
    // about 325 characters, so 400 bytes hold any finite value.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QByteArray text(buf, res.ptr - buf);
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf('.');
    // The sign is removed first, so the rounding below works on the magnitude only, which makes it
    // round half away from zero. For example, 2.675 splits into "2" and "675".
    QByteArray digits = dot < 0 ? text : text.left(dot);
    QByteArray fraction = dot < 0 ? QByteArray() : text.mid(dot + 1);
    bool roundUp = false;
    // Only the first dropped digit decides. With 2 decimals, "675" is cut to "67", and its third
    // digit '5' sets `roundUp`.
    if (fraction.size() > decimals) {
        roundUp = fraction[decimals] >= '5';
        fraction.truncate(decimals);
    }
    // A short fraction is padded with zeros: 3 with 2 decimals becomes the digit string "300".
    fraction = fraction.leftJustified(decimals, '0');
    digits += fraction;
    // Carries run leftward through 9s. For 9.995 with 2 decimals, the digits "999" become "000"
    // and then "1000", which gives "10.00".
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0)
            digits[i] = static_cast<char>(digits[i] + 1);
        else
            digits.prepend('1');
    }
    // The integer part is everything but the last `decimals` digits; with 0 decimals there is no
    // point at all.
    const qsizetype integerDigits = digits.size() - decimals;
    QByteArray out = digits.left(integerDigits);
    if (decimals > 0)
        out += '.' + digits.mid(integerDigits);
    // A negative value that rounds to all zeros loses its sign: -0.001 with 2 decimals gives
    // "0.00".
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c == '0'; });
    if (negative && !zero)
        out.prepend('-');
    return out;
}

QString checkedName(const QString& given, QString* problem)
{
    // The returned name is trimmed and upper-cased, and `create` stores that form. `problem` keeps
    // the last message set; it stays empty only when every check passes.
    const QString name = given.trimmed().toUpper();
    if (name.isEmpty())
        *problem = QStringLiteral("пустое имя");
    else if (name.size() > kMaxNameLength)
        *problem = QStringLiteral("имя длиннее %1 символов").arg(kMaxNameLength);
    else if (!(name[0] >= u'A' && name[0] <= u'Z'))
        *problem = QStringLiteral("имя должно начинаться с латинской буквы");
    else
        for (const QChar c : name)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
                *problem = QStringLiteral("в имени допустимы только латинские буквы, цифры и \"_\"");
    return name;
}

// The definition as written, with the defaulted widths filled in; an empty
// PROBLEM when it is valid.
FieldDef checkedDefinition(const FieldDef& given, QString* problem)
{
    // A bad name stops the check at once, so a single message comes back and it names the name.
    FieldDef def = given;
    def.name = checkedName(given.name, problem);
    if (!problem->isEmpty())
        return def;
    switch (def.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        // Besides a digit, the decimals must leave room for the point: width 5 allows at most 3
        // decimals, as in "9.999". Zero decimals are allowed at any valid width.
        if (def.width < 1 || def.width > kMaxNumericWidth)
            *problem = QStringLiteral("ширина числового поля %1 вне пределов 1..%2").arg(def.width).arg(kMaxNumericWidth);
        else if (def.decimals < 0 || (def.decimals > 0 && def.decimals > def.width - 2))
            *problem = QStringLiteral("%1 знаков после точки не помещаются в ширину %2").arg(def.decimals).arg(def.width);
        break;
    case FieldType::Character:
        if (def.width < 1 || def.width > kMaxCharacterWidth)
            *problem = QStringLiteral("ширина текстового поля %1 вне пределов 1..%2").arg(def.width).arg(kMaxCharacterWidth);
        else if (def.decimals != 0)
            *problem = QStringLiteral("у текстового поля нет знаков после точки");
        break;
    case FieldType::Logical:
    case FieldType::Date: {
        // A width of 0 asks for the fixed width of the type; any other width must already equal
        // it.
        const int width = def.type == FieldType::Logical ? 1 : 8;
        if (def.width == 0)
            def.width = width;
        if (def.width != width || def.decimals != 0)
            *problem = QStringLiteral("поле типа %1 имеет ширину %2 без знаков после точки")
                           .arg(QChar(static_cast<char>(def.type)))
                           .arg(width);
        break;
    }
    default:
        *problem = QStringLiteral("тип %1 не поддерживается").arg(QChar(static_cast<char>(def.type)));
    }
    return def;
}

} // namespace

// An exact path is taken as it is. Otherwise the directory is searched, hidden and system files
// included, for a name equal apart from case; in name order, the first match wins. Returns an
// empty string when the directory or the file is missing.
QString findTableFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return {};
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Move-only, because the table owns its `QFile` through `file_`.
DbfTable::DbfTable() = default;
DbfTable::DbfTable(DbfTable&&) noexcept = default;
DbfTable& DbfTable::operator=(DbfTable&&) noexcept = default;

DbfTable::~DbfTable()
{
    // Each writing method has already flushed, so closing here loses nothing.
    close();
}

void DbfTable::close()
{
    if (file_)
        file_->close(); // every write was flushed already
    file_.reset();
    // A table reopened or moved into this object must not reuse the old buffer.
    bufferedRecord_ = -1;
}

bool DbfTable::isOpen() const
{
    return file_ != nullptr;
}

DbfTable DbfTable::create(const QString& path, const QList<FieldDef>& fields, CodePage codePage)
{
    // Every field is checked before any byte is written, so a refused definition leaves the disk
    // untouched.
    if (fields.isEmpty())
        throw DbfError(QStringLiteral("Таблица %1 не может быть создана без полей").arg(shown(path)));
    if (fields.size() > kMaxFields)
        throw DbfError(QStringLiteral("Таблица %1 не может иметь больше %2 полей").arg(shown(path)).arg(kMaxFields));

    QList<FieldDef> defs;
    // The first byte of each record is the deletion flag, so record length starts at 1.
    int recordLength = 1;
    for (const FieldDef& given : fields) {
        QString problem;
        const FieldDef def = checkedDefinition(given, &problem);
        // The comparison uses the normalized names, so "len" and "LEN " count as the same name.
        for (const FieldDef& earlier : defs)
            if (earlier.name == def.name)
                problem = QStringLiteral("имя повторяется");
        if (!problem.isEmpty())
            throw DbfError(QStringLiteral("Неверное описание поля %1 таблицы %2: %3")
                               .arg(given.name, shown(path), problem));
        defs.append(def);
        recordLength += def.width;
    }

    // Header, one descriptor per field and the terminator: 3 fields give 32 + 96 + 1 = 129.
    const int headerLength = kHeaderSize + kDescriptorSize * static_cast<int>(defs.size()) + 1;
    QByteArray bytes(headerLength, '\0');
    // Version byte 0x03: a plain dBase III table with no memo file.
    bytes[0] = 0x03;
    bytes.replace(1, 7, countAndDate(0));
    putU16(bytes, 8, headerLength);
    putU16(bytes, 10, recordLength);
    // Byte 29 holds the language driver: 0 for UTF-8, so a UTF-8 table is later read as 866 unless
    // the caller names the code page.
    bytes[29] = static_cast<char>(languageDriverId(codePage));
    int offset = 1;
    for (int i = 0; i < defs.size(); ++i) {
        const FieldDef& def = defs[i];
        const int at = kHeaderSize + kDescriptorSize * i;
        // Checked names are ASCII and at most 10 bytes, so Latin-1 keeps them as they are, and
        // byte 10 of the descriptor stays NUL to end the name.
        const QByteArray name = def.name.toLatin1();
        bytes.replace(at, name.size(), name);
        bytes[at + 11] = static_cast<char>(def.type);
        putU32(bytes, at + 12, offset); // FoxPro keeps the field's offset here
        bytes[at + 16] = static_cast<char>(def.width);
        bytes[at + 17] = static_cast<char>(def.decimals);
        offset += def.width;
    }
    bytes[headerLength - 1] = kTerminator;
    bytes.append(kEndOfFile);

    // An existing file whose name differs only in case is the same table
    // where the workshop's files live: replace it rather than add a second.
    QString target = findTableFile(path);
    if (target.isEmpty())
        target = path;
    // `QSaveFile` replaces the target only on commit, so a failed create leaves any existing table
    // as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw DbfError(QStringLiteral("Файл %1 не удаётся создать: %2").arg(shown(target), out.errorString()));
    // Reopening through `open` gives a new table the same checks and member setup as any other.
    return open(target, Access::ReadWrite, codePage);
}

DbfTable DbfTable::open(const QString& path, Access access, std::optional<CodePage> codePage)
{
    const QString found = findTableFile(path);
    if (found.isEmpty())
        throw DbfError(QStringLiteral("Файл %1 не найден").arg(shown(path)));

    DbfTable t;
    t.path_ = found;
    t.writable_ = access == Access::ReadWrite;
    t.file_ = std::make_unique<QFile>(found);
    // Read-write tables are opened with `ReadWrite`, which keeps the existing contents.
    if (!t.file_->open(t.writable_ ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        throw DbfError(QStringLiteral("Файл %1 не удаётся открыть: %2").arg(shown(found), t.file_->errorString()));

    const auto notDbf = [&](const QString& why) {
        return DbfError(QStringLiteral("Файл %1 не является таблицей DBF: %2").arg(shown(found), why));
    };
    // The size is taken before reading. It bounds the header length and the count of records that
    // fit.
    const qint64 fileSize = t.file_->size();
    const QByteArray header = t.file_->read(kHeaderSize);
    if (header.size() < kHeaderSize)
        throw notDbf(QStringLiteral("файл короче заголовка"));
    const auto version = static_cast<unsigned char>(header[0]);
    if (!isKnownVersion(version))
        throw notDbf(QStringLiteral("неизвестная версия 0x%1").arg(version, 2, 16, QLatin1Char('0')));
    t.headerLength_ = readU16(header, 8);
    t.recordLength_ = readU16(header, 10);
    // At least one descriptor and the terminator: 32 + 32 + 1 = 65 bytes.
    if (t.headerLength_ < kHeaderSize + kDescriptorSize + 1)
        throw notDbf(QStringLiteral("длина заголовка %1 слишком мала").arg(t.headerLength_));
    if (t.headerLength_ > fileSize)
        throw notDbf(QStringLiteral("длина заголовка %1 больше длины файла %2").arg(t.headerLength_).arg(fileSize));
    // A record needs its flag byte plus at least one data byte.
    if (t.recordLength_ < 2)
        throw notDbf(QStringLiteral("длина записи %1 слишком мала").arg(t.recordLength_));

    // Descriptors run up to the 0x0D terminator; without one, as far as the
    // header length leaves room for.
    const QByteArray descriptors = t.file_->read(t.headerLength_ - kHeaderSize);
    // The last byte of the header is left for the terminator: a header length of 129 gives (129 -
    // 32 - 1) / 32 = 3 descriptors at most.
    const int maxFields = (t.headerLength_ - kHeaderSize - 1) / kDescriptorSize;
    int nextOffset = 1;
    for (int i = 0; i < maxFields; ++i) {
        const int at = i * kDescriptorSize;
        if (descriptors[at] == kTerminator)
            break;
        // Names take up to 11 bytes and end at the first NUL.
        QByteArray rawName = descriptors.mid(at, 11);
        if (const qsizetype nul = rawName.indexOf('\0'); nul >= 0)
            rawName.truncate(nul);
        const QString name = QString::fromLatin1(rawName).trimmed();
        const char type = descriptors[at + 11];
        const auto lengthByte = static_cast<unsigned char>(descriptors[at + 16]);
        const auto decimalsByte = static_cast<unsigned char>(descriptors[at + 17]);
        // A blank name or a type byte outside '0'..'Z' marks the descriptor as damaged.
        if (name.isEmpty() || type < '0' || type > 'Z')
            throw notDbf(QStringLiteral("повреждено описание поля %1").arg(i + 1));
        FieldDef def{name, static_cast<FieldType>(type), lengthByte, decimalsByte};
        // Numeric types have a decimal count; in the other types that byte is
        // the high byte of the width (character fields wider than 255).
        const bool numericWidth = type == 'N' || type == 'F' || type == 'B' || type == 'I' || type == 'Y';
        if (!numericWidth) {
            // For example, a C field with length byte 0x2C and "decimals" byte 0x01 is 0x012C =
            // 300 bytes wide.
            def.width = lengthByte | decimalsByte << 8;
            def.decimals = 0;
        }
        // A Visual FoxPro descriptor gives its offset as 32 bits: checked
        // before it can overflow an int.
        const qint64 offset = isVisualFoxPro(version) ? qint64(readU32(descriptors, at + 12)) : nextOffset;
        // A field must end within the record: offset + width may not exceed `recordLength_`.
        if (def.width < 1 || offset < 1 || offset + def.width > t.recordLength_)
            throw notDbf(QStringLiteral("поле %1 не помещается в запись длиной %2").arg(name).arg(t.recordLength_));
        // A logical field is one byte and a date eight in every dBase
        // dialect; any other width is a damaged descriptor.
        const int fixedWidth = type == 'L' ? 1 : type == 'D' ? 8 : 0;
        if (fixedWidth > 0 && def.width != fixedWidth)
            throw notDbf(QStringLiteral("поле %1 типа %2 имеет ширину %3 вместо %4")
                             .arg(name, QChar(type))
                             .arg(def.width)
                             .arg(fixedWidth));
        nextOffset = static_cast<int>(offset) + def.width;
        // Lookups are by upper-case name, so names that differ only in case count as repeats.
        if (!t.byName_.contains(name.toUpper())) // a repeated name: the first wins
            t.byName_.insert(name.toUpper(), static_cast<int>(t.fields_.size()));
        t.fields_.append(def);
        t.offsets_.append(static_cast<int>(offset));
    }
    if (t.fields_.isEmpty())
        throw notDbf(QStringLiteral("нет ни одного поля"));

    // A header whose record count disagrees with the file size: the smaller
    // value is the safe one. More records in the header than in the file
    // means a truncated file, whose missing records cannot be read; fewer
    // means a writer stopped before it updated the header, and the records
    // past the count were never completed. The end-of-file byte may be there
    // or not (the cutting engine appends without it).
    const qint64 headerCount = readU32(header, 4);
    // Whole records after the header: a 1000-byte file with a 129-byte header and 50-byte records
    // fits 871 / 50 = 17, and a partial record or end-of-file byte is ignored.
    const qint64 fitting = (fileSize - t.headerLength_) / t.recordLength_;
    t.recordCount_ = static_cast<int>(std::min({headerCount, fitting, qint64(INT_MAX)}));
    // The header's own count is kept so that `checkWhole` can report a truncated file that a plain
    // `open` tolerates.
    t.headerCount_ = headerCount;

    t.languageDriver_ = static_cast<unsigned char>(header[29]);
    // A code page the caller names wins over the header's byte.
    t.codePage_ = codePage ? *codePage : codePageFromLanguageDriver(t.languageDriver_);
    return t;
}

DbfTable DbfTable::openToImport(const QString& path)
{
    DbfTable t = open(path, Access::ReadOnly);
    // The whole scan runs first: a truncated file or a non-numeric number stops the import before
    // any guess is made.
    const QByteArray texts = t.checkWhole();
    // A language-driver byte that names one of our code pages is taken as it stands, whatever the
    // texts look like.
    if (!knownLanguageDriver(t.languageDriver_)) {
        const std::optional<CodePage> guessed = guessCodePage(texts);
        if (!guessed)
            throw DbfError(QStringLiteral("Файл %1: кодировка текстов не указана в заголовке и не распознается "
                                          "(ни UTF-8, ни 1251, ни 866). Файл не загружен.")
                               .arg(shown(t.path_)));
        t.codePage_ = *guessed;
    }
    return t;
}

QByteArray DbfTable::checkWhole() const
{
    checkOpen();
    const QString file = shown(path_);
    if (headerCount_ > recordCount_)
        throw DbfError(QStringLiteral("Файл %1 поврежден: в заголовке записей %2, а в файле помещается %3 "
                                      "(файл обрезан?). Файл не загружен.")
                           .arg(file)
                           .arg(headerCount_)
                           .arg(recordCount_));
    QByteArray texts;
    for (int record = 0; record < recordCount_; ++record) {
        const QByteArray& bytes = loadRecord(record);
        // Deleted records are skipped, so their bad numbers do not block an import and their texts
        // do not sway the code-page guess.
        if (bytes[0] == kDeletedFlag)
            continue;
        for (int i = 0; i < fields_.size(); ++i) {
            const FieldDef& def = fields_[i];
            const QByteArray raw = bytes.mid(offsets_[i], def.width);
            if ((def.type == FieldType::Numeric || def.type == FieldType::Float) && !numberIn(raw))
                throw DbfError(QStringLiteral("Файл %1, запись %2: значение \"%3\" поля %4 не является числом. "
                                              "Файл не загружен.")
                                   .arg(file)
                                   .arg(record + 1)
                                   .arg(QString::fromLatin1(withoutPadding(raw).trimmed()).left(40))
                                   .arg(def.name));
            // Raw character bytes, one field per line, are collected for `guessCodePage`.
            if (def.type == FieldType::Character)
                texts += withoutPadding(raw) + '\n';
        }
    }
    return texts;
}

void DbfTable::requireFields(const QStringList& names, const QString& kind) const
{
    QStringList missing;
    // All missing names are collected first, so a single message lists every one of them.
    for (const QString& name : names) {
        const int index = fieldIndex(name);
        if (index < 0)
            missing << name;
    }
    if (!missing.isEmpty())
        throw DbfError(QStringLiteral("Файл %1 не является таблицей %2: в нем нет %3 %4. Файл не загружен.")
                           .arg(shown(path_), kind,
                                missing.size() == 1 ? QStringLiteral("поля") : QStringLiteral("полей"),
                                missing.join(QStringLiteral(", "))));
}

int DbfTable::fieldIndex(const QString& name) const
{
    // Lookup matches `open`'s upper-case keys; -1 means no such field.
    return byName_.value(name.trimmed().toUpper(), -1);
}

const FieldDef& DbfTable::field(const QString& name, int* index) const
{
    *index = fieldIndex(name);
    // `index` is set before the throw, so callers always get the index back.
    if (*index < 0)
        throw DbfError(QStringLiteral("Поле %1 не найдено в таблице %2").arg(name, shown(path_)));
    return fields_[*index];
}

void DbfTable::checkOpen() const
{
    if (!file_)
        throw DbfError(QStringLiteral("Таблица %1 закрыта").arg(shown(path_)));
}

void DbfTable::checkWritable() const
{
    checkOpen();
    if (!writable_)
        throw DbfError(QStringLiteral("Таблица %1 открыта только для чтения").arg(shown(path_)));
}

void DbfTable::checkRecord(int record) const
{
    checkOpen();
    if (record < 0 || record >= recordCount_)
        throw DbfError(QStringLiteral("Записи номер %1 нет в таблице %2 (записей: %3)")
                           .arg(record + 1)
                           .arg(shown(path_))
                           .arg(recordCount_));
}

qint64 DbfTable::recordPosition(int record) const
{
    // Computed in 64 bits, so a large record number times the record length cannot overflow an
    // int.
    return headerLength_ + static_cast<qint64>(record) * recordLength_;
}

const QByteArray& DbfTable::loadRecord(int record) const
{
    checkRecord(record);
    // Reading the record that is already buffered costs no I/O. `bufferedRecord_` is cleared
    // before the read, so a failed read never leaves a partial buffer marked as valid.
    if (bufferedRecord_ != record) {
        bufferedRecord_ = -1;
        if (!file_->seek(recordPosition(record)))
            throw DbfError(QStringLiteral("Ошибка чтения файла %1: %2").arg(shown(path_), file_->errorString()));
        buffer_ = file_->read(recordLength_);
        if (buffer_.size() != recordLength_)
            throw DbfError(QStringLiteral("Ошибка чтения файла %1: запись %2 прочитана не полностью")
                               .arg(shown(path_))
                               .arg(record + 1));
        bufferedRecord_ = record;
    }
    // The reference stays valid only until the next load of another record.
    return buffer_;
}

bool DbfTable::isDeleted(int record) const
{
    return loadRecord(record)[0] == kDeletedFlag;
}

QVariant DbfTable::value(int record, const QString& name) const
{
    int index = -1;
    const FieldDef& def = field(name, &index);
    const QByteArray raw = loadRecord(record).mid(offsets_[index], def.width);
    switch (def.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        // Blank and unreadable numbers both come back as 0.
        return parseNumber(raw);
    case FieldType::Character:
        return decode(withoutPadding(raw), codePage_);
    case FieldType::Logical: {
        // `open` ensures a logical field is one byte wide. Any character other than T, t, Y or y,
        // a blank or '?' among them, reads as false.
        const char c = raw[0];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case FieldType::Date: {
        // A blank date ("        ") does not parse and comes back as a null `QDate`.
        const QDate d = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? d : QDate();
    }
    default:
        throw DbfError(QStringLiteral("Поле %1 таблицы %2 имеет тип %3, который не поддерживается")
                           .arg(def.name, shown(path_), QChar(static_cast<char>(def.type))));
    }
}

QByteArray DbfTable::formatField(const FieldDef& def, const QVariant& value) const
{
    // Exactly the field's width, whatever the value: a record that changed
    // its length would shift every field and record after it.
    return formattedValue(def, value).leftJustified(def.width, ' ', true);
}

QByteArray DbfTable::formattedValue(const FieldDef& def, const QVariant& value) const
{
    // A null value or an all-blank text gives a blank field for every type.
    const bool blank = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (blank)
        return QByteArray(def.width, ' ');
    const QString where = QStringLiteral("поле %1 таблицы %2").arg(def.name, shown(path_));
    switch (def.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw DbfError(QStringLiteral("Значение \"%1\" не является числом: %2").arg(value.toString(), where));
        // The width check counts the sign and point: 1234.5 with 2 decimals is "1234.50", which
        // needs a width of at least 7.
        const QByteArray text = formatNumber(v, def.decimals);
        if (text.size() > def.width)
            throw DbfError(QStringLiteral("Число %1 не помещается в поле %2 шириной %3 (таблица %4)")
                               .arg(QString::fromLatin1(text), def.name)
                               .arg(def.width)
                               .arg(shown(path_)));
        // Numbers are right-justified, as the readers of these tables expect.
        return text.rightJustified(def.width, ' ');
    }
    case FieldType::Character: {
        // Text longer than the field is cut to fit without an error.
        QByteArray bytes = encode(value.toString(), codePage_);
        if (bytes.size() > def.width) {
            qsizetype cut = def.width;
            // UTF-8 is cut before a character, never inside one.
            while (codePage_ == CodePage::Utf8 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
                --cut;
            bytes.truncate(cut);
        }
        return bytes.leftJustified(def.width, ' ');
    }
    case FieldType::Logical: {
        if (value.typeId() != QMetaType::QString)
            return QByteArray(1, value.toBool() ? 'T' : 'F');
        // A text such as "T", "N", "true" or "0" by its first character.
        const QChar c = value.toString().trimmed().at(0).toUpper();
        if (c == u'T' || c == u'Y' || c == u'1')
            return "T";
        if (c == u'F' || c == u'N' || c == u'0')
            return "F";
        throw DbfError(QStringLiteral("Значение \"%1\" не является логическим: %2").arg(value.toString(), where));
    }
    case FieldType::Date: {
        QDate d = value.toDate(); // QDate, QDateTime, or a text "yyyy-MM-dd"
        if (value.typeId() == QMetaType::QString && !d.isValid())
            d = QDate::fromString(value.toString().trimmed(), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            throw DbfError(QStringLiteral("Значение \"%1\" не является датой: %2").arg(value.toString(), where));
        // The stored form has room for four-digit years only.
        if (d.year() < 1 || d.year() > 9999)
            throw DbfError(QStringLiteral("Дата %1 не помещается в %2").arg(d.toString(Qt::ISODate), where));
        return d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    default:
        throw DbfError(QStringLiteral("Поле %1 таблицы %2 имеет тип %3, который не поддерживается")
                           .arg(def.name, shown(path_), QChar(static_cast<char>(def.type))));
    }
}

void DbfTable::writeAt(qint64 position, const QByteArray& bytes)
{
    // A short write counts as a failure, just like a failed seek.
    if (!file_->seek(position) || file_->write(bytes) != bytes.size())
        throw DbfError(QStringLiteral("Ошибка записи в файл %1: %2").arg(shown(path_), file_->errorString()));
}

void DbfTable::flush()
{
    if (!file_->flush())
        throw DbfError(QStringLiteral("Ошибка записи в файл %1: %2").arg(shown(path_), file_->errorString()));
}

void DbfTable::writeHeaderCountAndDate()
{
    // Rewrites header bytes 1..7 with today's date and the current count. It also marks the header
    // as written for this opening.
    writeAt(1, countAndDate(recordCount_));
    headerTouched_ = true;
}

void DbfTable::touchHeaderDate()
{
    // The date changes at most once a day: writing it once per opening spares
    // a header write for every field set.
    if (!headerTouched_)
        writeHeaderCountAndDate();
}

void DbfTable::setValue(int record, const QString& name, const QVariant& value)
{
    // Every check and the formatting run before the write, so a refused value changes nothing.
    checkWritable();
    checkRecord(record);
    int index = -1;
    const FieldDef& def = field(name, &index);
    const QByteArray bytes = formatField(def, value); // may refuse: then nothing is written
    writeAt(recordPosition(record) + offsets_[index], bytes);
    touchHeaderDate();
    flush();
    // The buffer is patched so that a `value()` call right after sees the new bytes without
    // rereading the file.
    if (bufferedRecord_ == record)
        buffer_.replace(offsets_[index], bytes.size(), bytes);
}

void DbfTable::setDeleted(int record, bool deleted)
{
    checkWritable();
    checkRecord(record);
    // A blank flag undeletes the record.
    const QByteArray flag(1, deleted ? kDeletedFlag : ' ');
    writeAt(recordPosition(record), flag);
    touchHeaderDate();
    flush();
    if (bufferedRecord_ == record)
        buffer_[0] = flag[0];
}

int DbfTable::appendBlank()
{
    return append({});
}

int DbfTable::append(const QVariantMap& values)
{
    checkWritable();
    // A new record starts all blanks: live, with every field not given left blank.
    QByteArray record(recordLength_, ' ');
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        int index = -1;
        const FieldDef& def = field(it.key(), &index);
        // An unknown name or a bad value throws here, before anything is written.
        record.replace(offsets_[index], def.width, formatField(def, it.value()));
    }
    if (recordCount_ == INT_MAX)
        throw DbfError(QStringLiteral("Таблица %1 переполнена").arg(shown(path_)));

    // The record and the end-of-file byte go first, the header's count
    // after: a failure in between leaves a table whose header still holds
    // the old count. Whatever lay past the last record (a stale tail beyond
    // the header's count) is cut off, so that the file is exactly header,
    // records and end-of-file byte.
    const int index = recordCount_;
    // `end` is where the new record stops and the end-of-file byte sits.
    const qint64 end = recordPosition(index + 1);
    writeAt(recordPosition(index), record + kEndOfFile);
    flush();
    // Only a file longer than header, records and end-of-file byte is cut back.
    if (file_->size() > end + 1 && !file_->resize(end + 1))
        throw DbfError(QStringLiteral("Ошибка записи в файл %1: %2").arg(shown(path_), file_->errorString()));
    // The count goes up only after the record is on disk.
    recordCount_ = index + 1;
    writeHeaderCountAndDate();
    flush();
    // The new record becomes the buffered one, so reading it back needs no I/O.
    buffer_ = record;
    bufferedRecord_ = index;
    return index;
}

void DbfTable::zap()
{
    checkWritable();
    // The header's count is cleared before the file is cut. Records past the header are then
    // dropped, and a single end-of-file byte is written after the header.
    bufferedRecord_ = -1;
    recordCount_ = 0;
    writeHeaderCountAndDate();
    flush();
    if (!file_->resize(headerLength_))
        throw DbfError(QStringLiteral("Ошибка записи в файл %1: %2").arg(shown(path_), file_->errorString()));
    writeAt(headerLength_, QByteArray(1, kEndOfFile));
    flush();
}

} // namespace sarnelo::dbf
