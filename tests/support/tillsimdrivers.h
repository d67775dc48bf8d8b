#pragma once
// tillsim, the substitute driver, installed under the drivers' paths of a test sandbox: the link
// under a Windows path on the sandbox's drive C, the scenario it follows, and its journal of runs.
// Header only; tests that use it depend on the tillsim target.
#include "support/files.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <gtest/gtest.h>

namespace pel::test {

// One run tillsim made: its profile, its arguments and the first request file it found.
struct DriverRun {
    QString profiel;
    QStringList argumenten;
    QByteArray verzoek;
    bool operator==(const DriverRun&) const = default;
};

class TillsimDrivers {
public:
    explicit TillsimDrivers(const Sandbox& sandbox) : sb_(sandbox) {
        qputenv("TILLSIM_JOURNAL", sb_.path("journal").toLocal8Bit());
        qunsetenv("TILLSIM_SCENARIO");
    }
    ~TillsimDrivers() {
        qunsetenv("TILLSIM_JOURNAL");
        qunsetenv("TILLSIM_SCENARIO");
    }
    TillsimDrivers(const TillsimDrivers&) = delete;
    TillsimDrivers& operator=(const TillsimDrivers&) = delete;

    static QString programma() { return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim"; }

    // A Windows path on drive C (or a host path) as the sandbox's host path.
    QString host(const QString& windowsPad) const {
        return windowsPad.startsWith("C:\\", Qt::CaseInsensitive)
                   ? sb_.driveC() + "/" + windowsPad.mid(3).replace('\\', '/')
                   : QString(windowsPad).replace('\\', '/');
    }
    // tillsim under the driver's path (its folder made).
    void installeer(const QString& windowsPad) const {
        const QString doel = host(windowsPad);
        QDir().mkpath(QFileInfo(doel).absolutePath());
        if (!QFileInfo(doel).isSymLink()) {
            ASSERT_TRUE(QFile::link(programma(), doel)) << doel.toStdString();
        }
    }
    void schrijf(const QString& windowsPad, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(host(windowsPad)).absolutePath());
        writeAll(host(windowsPad), bytes);
    }
    void scenario(const QByteArray& tekst) const {
        writeAll(sb_.path("scenario.ini"), tekst);
        qputenv("TILLSIM_SCENARIO", sb_.path("scenario.ini").toLocal8Bit());
    }
    // The runs tillsim made, one object per run.
    QList<QJsonObject> journaal() const {
        QList<QJsonObject> runs;
        for (const QByteArray& r : readAll(sb_.path("journal/journal.jsonl")).split('\n'))
            if (!r.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(r).object();
        return runs;
    }

    // The same, each with its arguments and a copy of its first input.
    QList<DriverRun> runs() const {
        QList<DriverRun> r;
        for (const QJsonObject& o : journaal()) {
            DriverRun run{o["profile"].toString(), {}, {}};
            for (const QJsonValue& a : o["arguments"].toArray())
                run.argumenten << a.toString();
            const QJsonObject invoer = o["inputs"].toArray().first().toObject();
            if (invoer["copy"].isString())
                run.verzoek = readAll(sb_.path("journal/" + invoer["copy"].toString()));
            r << run;
        }
        return r;
    }

private:
    const Sandbox& sb_;
};

} // namespace pel::test
