#pragma once
// A small workshop for the variants' tests: a database made by the creation
// script in a temporary folder, the program's folders inside it, and helpers
// that add parts, stock and a computed variant.

#include "common/Database.h"
#include "common/DialogService.h"
#include "cutting/RunReporter.h"
#include "database/Directories.h"
#include "database/Records.h"

#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace sarnelo::test {

class Workshop {
public:
    explicit Workshop(bool demo = false);

    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    const Database& db() const { return m_db; }
    const AppDirs& dirs() const { return m_dirs; }
    AppDirs& dirs() { return m_dirs; }

    // A part / a stock row of the kind (ЛДСП / Белый / 16 unless given).
    int part(double g1, double g2, int cnt, const FieldValues& more = {});
    int sheet(double g1, double g2, int cnt, const FieldValues& more = {});
    // A block part of g1 x g2 with components of the given sizes laid side by side.
    int block(double g1, double g2, const QVector<QSizeF>& components, const FieldValues& more = {});

    // A cutting run of every kind in use with the cross method.
    qint64 cut(const QString& name, bool remnants = false);

    // A variant written row by row, with one section (ЛДСП / Белый / 16,
    // method `mtd`) of two sheets 2800 x 2070:
    //   sheet 1: parts NUMD 1 and 2, a block NUMD 3 (two components), a remnant NUMD 4;
    //   sheet 2: a part NUMD 5;
    //   NUMD 6: a part not placed (CNT 2).
    struct HandVariant {
        qint64 nbvr = 0;
        qint64 nbvrt = 0;
        qint64 blockNbvdet = 0;
    };
    HandVariant handVariant(const QString& name, int ov = 0, int mtd = 0);

    int count(const QString& sql, const QVariantList& params = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Writes a file in the program folder.
    void writeFile(const QString& name, const QByteArray& content, bool executable = false) const;

private:
    QTemporaryDir m_tmp;
    Database m_db;
    AppDirs m_dirs;
};

// Values for the other kind of the tests: МДФ / Серый / 19.
FieldValues greyKind(const FieldValues& more = {});

QString uniqueConnection();

// Replaces the program launcher for the scope and records what was started.
class RecordingLauncher {
public:
    struct Start {
        QString program;
        QStringList args;
        QString workDir;
    };
    explicit RecordingLauncher(bool succeed = true);
    ~RecordingLauncher();
    QVector<Start> starts;

private:
    std::function<bool(const QString&, const QStringList&, const QString&)> m_saved;
};

// Answers with a fixed queue and records the texts shown.
struct Dialogs {
    RecordingDialogService service;
    ScopedDialogService scope{service};
    void answer(std::initializer_list<Answer> answers) { service.answers.assign(answers); }
    QStringList& shown() { return service.shown; }
};

} // namespace sarnelo::test
