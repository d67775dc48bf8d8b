#include "core/hulpfuncties.h"

#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/text/systemerrors.h"
#include "platform/widgets/dialogs.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// Week of D counted from 1 January of `jaar`, weeks beginning on Monday.
int weekVanaf(const QDate& d, int jaar) {
    const QDate j(jaar, 1, 1);
    const int a = j.dayOfWeek();
    const qint64 dagen = j.daysTo(d);
    // Division in C++ cuts towards zero, as the rule wants.
    return a <= 4 ? int((dagen + a - 1) / 7) + 1 : int((dagen + a - 8) / 7) + 1;
}

} // namespace

int WeekNummer(const QDate& d) {
    // The week figures of the company monitor have always booked these days in week 52 of 2008.
    if (d.year() == 2008 && d.month() == 12 && d.day() >= 29)
        return 52;
    const int a = QDate(d.year(), 1, 1).dayOfWeek();
    if (d.month() == 1 && a >= 5 && d.day() <= 8 - a)
        return weekVanaf(d, d.year() - 1); // still the last week of the previous year
    if (d.month() == 12) {
        const int volgend = QDate(d.year() + 1, 1, 1).dayOfWeek();
        if (volgend <= 4 && volgend - 1 >= 32 - d.day())
            return 1; // already week 1 of the next year
    }
    return weekVanaf(d, d.year());
}

int WeekNummer(const QDateTime& moment) {
    return WeekNummer(moment.date());
}

int WeekJaar(const QDate& d) {
    const int week = WeekNummer(d);
    if (d.month() == 1 && week >= 52)
        return d.year() - 1;
    if (d.month() == 12 && week == 1)
        return d.year() + 1;
    return d.year();
}

QString KortPad(const QString& pad) {
    return pad;
}

namespace {

pel::sys::ShowMode alsToonModus(int toonModus) {
    return toonModus == SW_HIDE ? pel::sys::ShowMode::Hidden : pel::sys::ShowMode::Normal;
}

} // namespace

bool StartProgramma(const QString& bestand, const QString& parameters, const QString& werkmap,
                    int toonModus, qint64* proces) {
    return pel::sys::startProgram(bestand, parameters, werkmap, alsToonModus(toonModus), proces);
}

void WinExecAndWait(const QString& opdrachtRegel, int toonModus) {
    pel::sys::startAndWaitCommandLine(opdrachtRegel, alsToonModus(toonModus), -1);
}

bool IsWow64() {
    return pel::sys::is64BitSystem();
}

int WisBestand(const QString& map, const QString& bestandsnaam) {
    try {
        QFile::remove(pel::sys::PathMapper::instance().toHost(map + bestandsnaam));
    } catch (const pel::sys::PathError& e) {
        qWarning().noquote() << e.message();
    }
    return 1;
}

void ToonBestand(const QString& bestand, const QString& melding) {
    bool bestaat = false;
    try {
        bestaat = QFileInfo(pel::sys::PathMapper::instance().toHost(bestand)).isFile();
    } catch (const pel::sys::PathError&) {
        // a path on a drive we do not know is a file we cannot find
    }
    if (!bestaat)
        pel::ui::dialogs().message(melding);
    else if (!pel::sys::showTextFile(bestand))
        pel::ui::dialogs().message(QStringLiteral("Er is geen programma dat het bestand kan tonen.\n"
                                                  "Het bestand staat in: ") +
                                   pel::text::shownPath(bestand));
}

QString VervangScheiding(QString tekst, const QString& scheiding, const QString& voeg) {
    QString resultaat;
    for (qsizetype i; !scheiding.isEmpty() && (i = tekst.indexOf(scheiding)) >= 0;) {
        resultaat += tekst.left(i).trimmed() + voeg;
        tekst.remove(0, i + scheiding.size());
    }
    return resultaat + tekst.trimmed();
}
