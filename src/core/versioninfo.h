#pragma once
// The program's version and maker, for the caption and a version label. The program file's version
// comes from the build (PELMORA_VERSION); any other file has no version information: zeros and no
// company name.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

enum AddToCaptionModes { acmNone, acmVersion, acmRelease, acmBuild };

class TVersionInfo : public QObject {
    Q_OBJECT
public:
    struct Versie {
        int Major = 0, Minor = 0, Release = 0, Build = 0;
    };

    explicit TVersionInfo(QObject* owner = nullptr);

    QString FileName() const { return FFileName; }
    void setFileName(const QString& fileName); // reads the version information again

    Versie FileVersion() const { return FFileVersion; }
    Versie ProductVersion() const { return FProductVersion; }
    // Language then code page, 8 lower-case hex digits ("041304e4"); empty without version information.
    QString Translation() const { return FTranslation; }
    QString CompanyName() const { return FCompanyName; }

    // The file version in the form of the mode: "1.0", "1.0.0", "1.0.0.0"; "" for acmNone.
    QString VersionText(AddToCaptionModes mode) const;
    static QString VersionText(const Versie& v, AddToCaptionModes mode);

    AddToCaptionModes AddToCaptionMode() const { return FAddToCaptionMode; }
    void setAddToCaptionMode(AddToCaptionModes mode); // rewrites the owner window's caption

    QLabel* VersionLabel() const { return FVersionLabel.data(); }
    void setVersionLabel(QLabel* label);
    AddToCaptionModes VersionLabelMode() const { return FVersionLabelMode; }
    void setVersionLabelMode(AddToCaptionModes mode);

private:
    void leesVersie();
    void werkTitelBij();
    void werkLabelBij();

    QString FFileName;
    Versie FFileVersion;
    Versie FProductVersion;
    QString FTranslation;
    QString FCompanyName;
    AddToCaptionModes FAddToCaptionMode = acmNone;
    AddToCaptionModes FVersionLabelMode = acmBuild;
    QPointer<QLabel> FVersionLabel; // forgets a label that has gone
};
