#include "import/batchstappen.h"

#include "core/colorbtn.h"
#include "core/hulpfuncties.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/lezingsmerk.h"
#include "import/stapbestanden.h"
#include "platform/widgets/dialogs.h"

#include <QCoreApplication>

namespace {

struct BatchMerk {
    QString map;
    QString eersteTitel;
    QString tweedeTitel;
    QString eersteBezig;
    QString tweedeBezig;
    bool stopMelding; // [BIZERBA] STOP "JA" shows the message
};

// A delay followed by the status text and the window messages.
void vertraag(TImporterenOmzetgegevenskassaForm& f, int ms) {
    f.Vertraging(ms);
    f.Communicatie->Status(QStringLiteral("controleren communicatie"));
    QCoreApplication::processEvents();
}

void LeesBatchKassa(TImporterenOmzetgegevenskassaForm& f, const BatchMerk& m) {
    NulLezing lezing(f, m.map, {m.eersteTitel, m.tweedeTitel});
    if (!lezing.HerstelOnderbroken())
        return;
    DriverOpruiming oud{QStringLiteral("Verwijderen oude omzet-tussenbestanden"), {},
                        QStringLiteral("Oude omzet-tussenbestanden zijn verwijderd")};
    for (const char* naam : {"Plum", "Plum.txt", "Beum", "Beum.txt"})
        oud.bestanden << m.map + u'\\' + QString::fromLatin1(naam);
    f.Communicatie->RuimOp(oud);

    const QString antwoord = m.map + (f.WinkeltotaalModus ? QStringLiteral("\\beum.txt") : QStringLiteral("\\plum.txt"));
    // The end-of-day batch zeroes the till as it reads it; the Bizerba booking reads the clerks
    // of beum.txt beside plum.txt.
    if (f.DagafsluitingModus)
        lezing.Merk(antwoord, {antwoord, m.map + QStringLiteral("\\beum.txt")});
    const QString batch = f.DagafsluitingModus   ? QStringLiteral("\\Omzetl.bat")
                          : f.WinkeltotaalModus ? QStringLiteral("\\Winkel.bat")
                                                : QStringLiteral("\\Omzet.bat");
    const QString programma = KortPad(m.map + batch);
    qint64 proces = 0;
    if (!StartProgramma(programma, QString(), KortPad(m.map), SW_SHOWNORMAL, &proces)) {
        lezing.GeenAntwoord();
        f.Communicatie->Mislukt(QStringLiteral("Het batchbestand %1 kan niet worden gestart").arg(programma));
        return;
    }
    if (m.stopMelding && f.Instellingen.BizerbaStop == u"JA")
        pel::ui::dialogs().message(QStringLiteral("Wacht 30 seconden en druk dan op OK"));
    f.ActiefColorBtn->show();
    f.ActiefColorBtn->setButtonColor(Qt::red);

    // Each window wait also holds while the batch runs: a program it starts may show its window
    // only seconds later (a slow start under wine), and the answer is read after the batch ended.
    const auto wachtOp = [&](const QString& titel, const QString& bezig) {
        return f.Communicatie->WachtOpVensters(titel, bezig, proces);
    };
    vertraag(f, 2000);
    if (!wachtOp(m.eersteTitel, m.eersteBezig))
        return;
    vertraag(f, 500);
    if (!wachtOp(m.tweedeTitel, m.tweedeBezig))
        return;
    if (!f.WinkeltotaalModus) {
        vertraag(f, 500);
        if (!wachtOp(m.eersteTitel, m.eersteBezig))
            return;
        vertraag(f, 1000);
        if (!wachtOp(m.tweedeTitel, m.tweedeBezig))
            return;
    }
    vertraag(f, 5000);
    f.ActiefColorBtn->hide();
    QCoreApplication::processEvents();

    if (StapBestandBestaat(antwoord)) {
        lezing.Boek(antwoord);
    } else {
        f.LogRegel(QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."));
        f.CommunicatieGelukt = false;
        lezing.GeenAntwoord();
    }
}

const QString kSxCom = QStringLiteral("SXCom");
const QString kSwAscii = QStringLiteral("SWASCII");
const QString kSxComBezig = QStringLiteral("SXCom is nog bezig!");
const QString kSwAsciiBezig = QStringLiteral("SWASCII is nog bezig!");

} // namespace

void BizerbaStappen(TImporterenOmzetgegevenskassaForm& f) {
    LeesBatchKassa(f, {QStringLiteral("C:\\Bizerba"), kSxCom, kSwAscii, kSxComBezig, kSwAsciiBezig, true});
}

void MacchiStappen(TImporterenOmzetgegevenskassaForm& f) {
    LeesBatchKassa(f, {QStringLiteral("C:\\Macchi"), kSxCom, kSwAscii, kSxComBezig, kSwAsciiBezig, true});
}

void CasStappen(TImporterenOmzetgegevenskassaForm& f) {
    const QString cas = QStringLiteral("CAS");
    const QString bezig = QStringLiteral("CAS is nog bezig!");
    LeesBatchKassa(f, {QStringLiteral("C:\\CAS"), cas, cas, bezig, bezig, false});
}
