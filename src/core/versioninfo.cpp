/*
 * Holds the version numbers, translation and company name that belong to one file name, and shows
 * them in a label and in the caption of the owner's window. Setting the file name reads everything
 * again and refreshes the label; the caption changes only when its mode is set. Only the running
 * program's own file yields values, and they come from the build, not from the file.
 */
#include "core/versioninfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// Dutch (Netherlands), Windows-1252: the translation the program has always carried.
constexpr auto kVertaling = "041304e4";
constexpr auto kBedrijf = "Pelmora";

TVersionInfo::Versie uitTekst(const QString& tekst) {
    const QStringList delen = tekst.split(QLatin1Char('.'));
    int getal[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < delen.size(); ++i)
        getal[i] = delen[i].toInt(); // a part that is no number counts as 0
    return {getal[0], getal[1], getal[2], getal[3]};
}

bool zelfdeBestand(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the absolute paths are then
    // compared instead.
    return !ca.isEmpty() ? ca == cb : fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

TVersionInfo::TVersionInfo(QObject* owner) : QObject(owner) {
    setFileName(QCoreApplication::applicationFilePath());
}

void TVersionInfo::setFileName(const QString& fileName) {
    FFileName = fileName;
    leesVersie();
    werkLabelBij();
}

void TVersionInfo::leesVersie() {
    // Everything is emptied first, so that a switch to another file does not leave the values of
    // the previous one standing.
    FFileVersion = {};
    FProductVersion = {};
    FTranslation.clear();
    FCompanyName.clear();
    if (!zelfdeBestand(FFileName, QCoreApplication::applicationFilePath()))
        return;
    FFileVersion = uitTekst(QStringLiteral(PELMORA_VERSION));
    FProductVersion = FFileVersion;
    FTranslation = QString::fromLatin1(kVertaling);
    const QString org = QCoreApplication::organizationName();
    FCompanyName = org.isEmpty() ? QString::fromLatin1(kBedrijf) : org;
}

QString TVersionInfo::VersionText(const Versie& v, AddToCaptionModes mode) {
    switch (mode) {
    case acmNone:
        return {};
    case acmVersion:
        return QStringLiteral("%1.%2").arg(v.Major).arg(v.Minor);
    case acmRelease:
        return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Release);
    case acmBuild:
        return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
    }
    return {};
}

QString TVersionInfo::VersionText(AddToCaptionModes mode) const {
    return VersionText(FFileVersion, mode);
}

void TVersionInfo::setAddToCaptionMode(AddToCaptionModes mode) {
    FAddToCaptionMode = mode;
    werkTitelBij();
}

void TVersionInfo::werkTitelBij() {
    auto* eigenaar = qobject_cast<QWidget*>(parent());
    if (!eigenaar)
        return;
    QWidget* venster = eigenaar->window();
    const QString titel = venster->windowTitle();
    const QString volledig = VersionText(acmBuild);
    const qsizetype plek = titel.indexOf(volledig);
    if (plek >= 0)
        venster->setWindowTitle(titel.left(plek) + VersionText(FAddToCaptionMode) + QLatin1Char(')'));
    else if (FAddToCaptionMode != acmNone)
        venster->setWindowTitle(titel + QLatin1Char('(') + VersionText(FAddToCaptionMode) + QLatin1Char(')'));
}

void TVersionInfo::setVersionLabel(QLabel* label) {
    FVersionLabel = label;
    werkLabelBij();
}

void TVersionInfo::setVersionLabelMode(AddToCaptionModes mode) {
    FVersionLabelMode = mode;
    werkLabelBij();
}

void TVersionInfo::werkLabelBij() {
    if (FVersionLabel)
        FVersionLabel->setText(VersionText(FVersionLabelMode));
}
