#include "Registry.h"

#include "RegistryLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>

namespace sarnelo {
namespace {

// The engine library reads the same file with rules of its own; the program
// follows them to the letter, so that both always see the same values: only
// blanks and tabs are trimmed, and names compare without regard to the case
// of Latin letters alone.
QString trimmedBlanks(const QString& s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && (s[begin] == u' ' || s[begin] == u'\t'))
        ++begin;
    while (end > begin && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    return s.mid(begin, end - begin);
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    return true;
}

} // namespace

QString RegistryFile::defaultPath()
{
    using namespace registry_location;
    return QString::fromStdString(registryFilePath(kThisPlatform, [](const char* name) {
        return qEnvironmentVariable(name).toStdString();
    }));
}

RegistryFile::RegistryFile(QString path) : m_path(std::move(path)) {}

bool RegistryFile::load()
{
    m_sections.clear();
    QFile f(m_path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Section* current = nullptr;
    QByteArray content = f.readAll();
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QList<QByteArray> lines = content.split('\n');
    // A byte order mark inside the file is a character of its line, as the
    // engine sees it, not dropped as the start of a new text.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = utf8.decode(raw);
        const QString t = trimmedBlanks(line);
        if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
            continue;
        if (t.startsWith('[') && t.endsWith(']')) {
            const QString key = t.mid(1, t.size() - 2);
            current = find(key);
            if (!current) {
                m_sections.append({key, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq < 0 || !current)
            continue;
        current->entries.append({trimmedBlanks(line.left(eq)), line.mid(eq + 1)});
    }
    return true;
}

bool RegistryFile::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // CR LF, as the readers take one CR before the LF off: a value read with
    // a CR of its own at the end keeps it through a save.
    QByteArray out;
    for (const Section& s : m_sections) {
        out += '[' + s.key.toUtf8() + "]\r\n";
        for (const Entry& e : s.entries)
            out += e.name.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        out += "\r\n";
    }
    f.write(out);
    return f.commit();
}

RegistryFile::Section* RegistryFile::find(const QString& key)
{
    for (Section& s : m_sections)
        if (sameName(s.key, key))
            return &s;
    return nullptr;
}

const RegistryFile::Section* RegistryFile::find(const QString& key) const
{
    return const_cast<RegistryFile*>(this)->find(key);
}

bool RegistryFile::hasKey(const QString& key) const { return find(key) != nullptr; }

QString RegistryFile::value(const QString& key, const QString& name, bool* found) const
{
    if (found)
        *found = false;
    const Section* s = find(key);
    if (!s)
        return {};
    for (const Entry& e : s->entries) {
        if (sameName(e.name, name)) {
            if (found)
                *found = true;
            return e.value;
        }
    }
    return {};
}

void RegistryFile::setValue(const QString& key, const QString& name, const QString& value)
{
    Section* s = find(key);
    if (!s) {
        m_sections.append({key, {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (sameName(e.name, name)) {
            e.value = value;
            return;
        }
    }
    s->entries.append({name, value});
}

} // namespace sarnelo
