#include "core/herstelvenster.h"

#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/periodeselectie.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/system/inifile.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/hourglass.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

QString HelpdeskTelefoon(const QString& kassaIni) {
    return pel::sys::IniFile(kassaIni).readString(QStringLiteral("LOGOS"), QStringLiteral("HELPDESKTELEFOON")).trimmed();
}

QStringList HerstelWaarschuwing(const QString& kassaIni) {
    return {QStringLiteral("Waarschuwing:"),
            QString(),
            QStringLiteral("Maak eerst een backup alvorens dit programma te draaien!!"),
            QString(),
            QStringLiteral("Neem altijd eerst contact op met de Helpdesk"),
            QStringLiteral("Tel.nr. ") + HelpdeskTelefoon(kassaIni)};
}

QPlainTextEdit* MaakWaarschuwingMemo(QWidget* ouder, const QString& kassaIni) {
    auto* memo = new QPlainTextEdit(ouder);
    memo->setObjectName(QStringLiteral("TekstMemo"));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setPlainText(HerstelWaarschuwing(kassaIni).join(QLatin1Char('\n')));
    return memo;
}

pel::ui::DateEdit* MaakHerstelDatumEdit(QWidget* ouder, const char* naam, const QDate& datum) {
    auto* edit = new pel::ui::DateEdit(ouder);
    edit->setObjectName(QString::fromLatin1(naam));
    edit->setDate(datum);
    KoppelDatumEdit(*edit);
    return edit;
}

void ZetHerstelTabel(pel::db::Table& tabel, const QString& naam) {
    tabel.setSession(&HoofdDataModule->RuvoSession);
    tabel.setDatabaseName(QStringLiteral("RuvoDatabase"));
    tabel.setTableName(naam);
}

bool HerstelRun(QPushButton* starten, QPushButton* afsluiten, const QList<pel::db::Table*>& tabellen,
                const std::function<bool()>& werk) {
    starten->setEnabled(false);
    afsluiten->setEnabled(false);
    const auto terug = qScopeGuard([&] {
        for (pel::db::Table* t : tabellen) {
            if (t->active() && t->state() != pel::db::DataSetState::Browse)
                t->cancel();
            t->close();
        }
        starten->setEnabled(true);
        afsluiten->setEnabled(true);
    });
    CommunicatieSlot slot;
    if (!slot.Neem())
        return false;
    pel::ui::HourglassCursor zandloper;
    QStringList bestanden;
    for (pel::db::Table* t : tabellen) {
        t->open();
        bestanden << t->filePath();
    }
    bestanden.removeDuplicates();
    pel::db::Transaction groep(HoofdDataModule->RuvoSession, bestanden);
    if (!werk())
        return false; // rolled back when the group goes
    groep.commit();
    return true;
}

qint64 VierPlaatsen(const pel::text::Decimal& waarde) {
    return waarde.rounded(4).units();
}

pel::text::Decimal UitVierPlaatsen(qint64 eenheden) {
    return pel::text::Decimal::fromUnits(eenheden, 4);
}

pel::text::Decimal Vermenigvuldigd(const pel::text::Decimal& a, const pel::text::Decimal& b, int plaatsen) {
    const int schaal = a.scale() + b.scale();
    const __int128 waarde = __int128(a.units()) * b.units();
    if (schaal <= plaatsen)
        return pel::text::Decimal::fromUnits(qint64(waarde), schaal).rounded(plaatsen);
    __int128 deler = 1;
    for (int i = plaatsen; i < schaal; ++i)
        deler *= 10;
    __int128 q = waarde / deler;
    const __int128 r = waarde % deler;
    if (r * 2 >= deler)
        ++q;
    else if (r * 2 <= -deler)
        --q;
    return pel::text::Decimal::fromUnits(qint64(q), plaatsen);
}
