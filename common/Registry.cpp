#include "Registry.h"

#include "RegistryLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace sarnelo {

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
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QString t = line.trimmed();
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
        current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
    return true;
}

bool RegistryFile::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Section& s : m_sections) {
        out += '[' + s.key.toUtf8() + "]\n";
        for (const Entry& e : s.entries)
            out += e.name.toUtf8() + '=' + e.value.toUtf8() + '\n';
        out += '\n';
    }
    f.write(out);
    return f.commit();
}

RegistryFile::Section* RegistryFile::find(const QString& key)
{
    for (Section& s : m_sections)
        if (s.key.compare(key, Qt::CaseInsensitive) == 0)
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
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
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
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    s->entries.append({name, value});
}

} // namespace sarnelo
