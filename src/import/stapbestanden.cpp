/*
 * Checks, writes, stamps and copies the files around a reading step, taking a path that cannot be
 * mapped to the host as a missing file or a failed copy.
 */
#include "import/stapbestanden.h"

#include "export/uitwisseling.h"
#include "platform/system/paths.h"
#include "platform/widgets/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

bool StapBestandBestaat(const QString& pad) {
    try {
        return QFileInfo(pel::sys::hostPath(pad)).isFile();
    } catch (const pel::sys::PathError&) {
        return false;
    }
}

void SchrijfStapBestand(const QString& pad, const QStringList& regels) {
    UitwisselBestand bestand(pad);
    bestand.Regels(regels);
    bestand.Sluit();
    // Pending events are handled before the caller continues, so other handlers may run inside
    // this call.
    QCoreApplication::processEvents();
}

QString HistorieStempel() {
    return pel::ui::now().toString(QStringLiteral("yyyyMMddhhmmss"));
}

bool KopieerNaarHistorie(const QString& bron, const QString& doel) {
    try {
        const QString doelHost = pel::sys::hostPath(doel);
        // The folder is tested beforehand and not created; QFile::copy itself refuses a target
        // that exists.
        return QFileInfo(QFileInfo(doelHost).absolutePath()).isDir() &&
               QFile::copy(pel::sys::hostPath(bron), doelHost);
    } catch (const pel::sys::PathError&) {
        return false;
    }
}
