#include "platform/text/systemerrors.h"

#include <QFileDevice>
#include <QHash>
#include <QMutex>
#include <QProcess>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace pel::text {

namespace {

// The texts the system gives for its error numbers, in this locale and in the C locale (Qt gives
// some of them in English whatever the locale), to find the number behind a file's reason.
const QHash<QString, int>& errorNumbers() {
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> n;
        const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        for (int e = 1; e < 256; ++e) {
            if (c)
                n.insert(QString::fromLocal8Bit(::strerror_l(e, c)), e);
            char buffer[256];
            const char* text = ::strerror_r(e, buffer, sizeof buffer);
            n.insert(QString::fromLocal8Bit(text), e);
        }
        if (c)
            ::freelocale(c);
        return n;
    }();
    return numbers;
}

// The system's error number at the end of a reason ("execve: No such file or directory"); 0 when
// there is none.
int errorNumberIn(const QString& reason) {
    const QHash<QString, int>& numbers = errorNumbers();
    if (const auto it = numbers.constFind(reason); it != numbers.cend())
        return *it;
    const qsizetype colon = reason.lastIndexOf(QLatin1String(": "));
    return colon < 0 ? 0 : numbers.value(reason.mid(colon + 2), 0);
}

QMutex formMutex;
std::function<QString(const QString&)>& installedForm() {
    static std::function<QString(const QString&)> form;
    return form;
}

} // namespace

QString errnoText(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("het bestand of de map bestaat niet");
    case EACCES:
    case EPERM:
        return QStringLiteral("geen toegang (onvoldoende rechten)");
    case EEXIST:
        return QStringLiteral("het bestand bestaat al");
    case ENOTDIR:
        return QStringLiteral("een deel van het pad is geen map");
    case EISDIR:
        return QStringLiteral("het is een map, geen bestand");
    case ENOTEMPTY:
        return QStringLiteral("de map is niet leeg");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("de schijf is vol");
    case EROFS:
        return QStringLiteral("de schijf kan alleen worden gelezen");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("het bestand is in gebruik");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("er zijn te veel bestanden open");
    case ENAMETOOLONG:
        return QStringLiteral("de naam is te lang");
    case ELOOP:
        return QStringLiteral("te veel verwijzingen in het pad");
    case EIO:
        return QStringLiteral("lees- of schrijffout van de schijf");
    case EXDEV:
        return QStringLiteral("het bestand kan niet naar een ander station worden verplaatst");
    case EINVAL:
        return QStringLiteral("ongeldige waarde");
    case ENOMEM:
        return QStringLiteral("te weinig geheugen");
    case EAGAIN:
        return QStringLiteral("tijdelijk niet beschikbaar; probeer het nog eens");
    case EINTR:
        return QStringLiteral("onderbroken");
    case ENOEXEC:
        return QStringLiteral("het bestand is geen programma dat hier kan draaien");
    case E2BIG:
        return QStringLiteral("de opdrachtregel is te lang");
    case ECONNREFUSED:
        return QStringLiteral("de verbinding is geweigerd");
    case ECONNRESET:
    case EPIPE:
        return QStringLiteral("de andere kant heeft de verbinding verbroken");
    case ETIMEDOUT:
        return QStringLiteral("er kwam op tijd geen antwoord");
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return QStringLiteral("het netwerk of de computer is niet bereikbaar");
    case EADDRINUSE:
        return QStringLiteral("het adres is al in gebruik");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("het apparaat is er niet");
    case ESTALE:
        return QStringLiteral("de netwerkschijf is niet meer bereikbaar");
    default:
        break;
    }
    return QStringLiteral("systeemfout %1").arg(error);
}

QString fileErrorText(const QFileDevice& file) {
    if (const int number = errorNumberIn(file.errorString()))
        return errnoText(number);
    switch (file.error()) {
    case QFileDevice::NoError:
        return QStringLiteral("geen fout");
    case QFileDevice::ReadError:
        return QStringLiteral("het bestand kan niet worden gelezen");
    case QFileDevice::WriteError:
        return QStringLiteral("het bestand kan niet worden geschreven");
    case QFileDevice::FatalError:
        return QStringLiteral("ernstige fout van het bestand");
    case QFileDevice::ResourceError:
        return QStringLiteral("te weinig ruimte of middelen (is de schijf vol?)");
    case QFileDevice::OpenError:
        return QStringLiteral("het bestand kan niet worden geopend");
    case QFileDevice::AbortError:
        return QStringLiteral("de bewerking is afgebroken");
    case QFileDevice::TimeOutError:
        return QStringLiteral("er kwam op tijd geen antwoord");
    case QFileDevice::UnspecifiedError:
        break;
    case QFileDevice::RemoveError:
        return QStringLiteral("het bestand kan niet worden verwijderd");
    case QFileDevice::RenameError:
        return QStringLiteral("het bestand kan niet worden hernoemd");
    case QFileDevice::PositionError:
        return QStringLiteral("de plaats in het bestand kan niet worden gezet");
    case QFileDevice::ResizeError:
        return QStringLiteral("de grootte van het bestand kan niet worden gewijzigd");
    case QFileDevice::PermissionsError:
        return QStringLiteral("de rechten van het bestand kunnen niet worden gewijzigd");
    case QFileDevice::CopyError:
        return QStringLiteral("het bestand kan niet worden gekopieerd");
    }
    return QStringLiteral("onbekende fout van het bestand");
}

QString processErrorText(const QProcess& process) {
    switch (process.error()) {
    case QProcess::FailedToStart: {
        const int number = errorNumberIn(process.errorString());
        return number ? QStringLiteral("het programma kan niet worden gestart: ") + errnoText(number)
                      : QStringLiteral("het programma kan niet worden gestart (niet gevonden of geen rechten)");
    }
    case QProcess::Crashed:
        return QStringLiteral("het programma is onverwacht beëindigd");
    case QProcess::Timedout:
        return QStringLiteral("het programma antwoordt niet op tijd");
    case QProcess::WriteError:
        return QStringLiteral("er kan niet naar het programma worden geschreven");
    case QProcess::ReadError:
        return QStringLiteral("er kan niet van het programma worden gelezen");
    case QProcess::UnknownError:
        break;
    }
    return QStringLiteral("onbekende fout van het programma");
}

QString shownPath(const QString& path) {
    std::function<QString(const QString&)> form;
    {
        QMutexLocker lock(&formMutex);
        form = installedForm();
    }
    return form ? form(path) : path;
}

void setPathForm(std::function<QString(const QString&)> form) {
    QMutexLocker lock(&formMutex);
    installedForm() = std::move(form);
}

} // namespace pel::text
