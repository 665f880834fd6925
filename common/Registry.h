#pragma once
// The registry of the workshop machines, kept as an INI file: one
// [HKEY_...\Key] section per key, name=value lines. Section and value names
// compare without regard to case. The engine library reads the same file
// with a small reader of its own, so the format stays this plain: no quoting,
// no escapes, the value is the rest of the line.

#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo {

class RegistryFile {
public:
    // SARNELO_REGISTRY when set, otherwise Sarnelo/registry.ini in the user's
    // configuration folder (%APPDATA% on Windows); the engine library follows
    // the same rule (RegistryLocation.h).
    static QString defaultPath();

    explicit RegistryFile(QString path = defaultPath());

    QString path() const { return m_path; }
    // Reads the file; a missing file is an empty registry.
    bool load();
    // Writes the file, creating its folder; false when it cannot be written.
    bool save() const;

    bool hasKey(const QString& key) const;
    QString value(const QString& key, const QString& name, bool* found = nullptr) const;
    void setValue(const QString& key, const QString& name, const QString& value);

private:
    struct Entry { QString name; QString value; };
    struct Section { QString key; QVector<Entry> entries; };
    Section* find(const QString& key);
    const Section* find(const QString& key) const;

    QString m_path;
    QVector<Section> m_sections;
};

} // namespace sarnelo
