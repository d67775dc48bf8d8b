/*
 * Sends driver commands to the ticked tills and stores what came of them in Kassa.db. Both windows
 * hand their work per till to DoorKassaBibliotheek, which walks the table beside the tick list,
 * refuses unfit tills and writes Result; inside that work KassaSessie puts the modem connect and
 * hang-up around the till's own commands. The order clean-up reads the till's orders into a
 * temporary table with Rx1Lezing, writes the rows up to the chosen date with SchrijfRz1 and sends
 * that file back. Results are driver codes throughout, with 0 for success, so the first code that
 * is not 0 ends a till's work.
 */
#include "export/kassabibliotheek.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "core/tabeldefinities.h"
#include "export/driverbibliotheek.h"
#include "export/kassalijst.h"
#include "export/kassamerken.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Whether the till's make takes this through the library; its Type counts as it stands (with a
// blank or in lower case it names no make).
bool ViaBibliotheek(const BibliotheekKassa& k, bool KassaMerk::*wat) {
    const KassaMerk* merk = ZoekKassaMerk(k.Type, false);
    return merk && merk->Letter == k.Type && merk->*wat;
}

// What follows the number on a line of "RZ1.asc": article 12345 becomes "12345,0,0,0,0,0,".
// kScheiding is a full line of the same shape, which SchrijfRz1 writes in pairs to close an order.
const QString kNul = QStringLiteral(",0,0,0,0,0,");
const QString kScheiding = QStringLiteral("2901,0,0,0,0,0,");

// Looks at the whole text, so a blank at the end or a tab counts too; an empty text has none and
// passes.
bool heeftWitruimte(const QString& tekst) {
    return std::any_of(tekst.begin(), tekst.end(), [](QChar c) { return c.isSpace(); });
}

// Gives the path with backslashes, as the driver's commands use it. Code that opens the file
// itself has to take it through pel::sys::hostPath first.
QString kassaBestand(const QString& basisDirectory, const QString& naam) {
    return basisDirectory + QStringLiteral("\\Kassa\\") + naam;
}

// Needs HoofdDataModule to exist, as the session and the database are borrowed from it.
void openKassaTabel(pel::db::Table& t) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabase(&HoofdDataModule->RuvoDatabase);
    t.setTableName(QStringLiteral("Kassa.db"));
    t.open();
}

} // namespace

// --- the commands

BibliotheekKassa LeesBibliotheekKassa(const pel::db::Table& t) {
    // Copies the row the table stands on and leaves the cursor alone, so the caller must have
    // placed it. The copy stays good when the table moves on.
    BibliotheekKassa k;
    k.KassaNummer = t.fieldByName(QStringLiteral("KassaNummer")).asInteger();
    k.Type = t.fieldByName(QStringLiteral("Type")).asString();
    k.Poort = t.fieldByName(QStringLiteral("Poort")).asString();
    k.Baudrate = t.fieldByName(QStringLiteral("Baudrate")).asString();
    k.ModemConfig = t.fieldByName(QStringLiteral("ModemConfig")).asString();
    k.Telefoon = t.fieldByName(QStringLiteral("Telefoon")).asString();
    k.Modem = t.fieldByName(QStringLiteral("Modem")).asBoolean();
    k.Pulse = t.fieldByName(QStringLiteral("Pulse")).asBoolean();
    k.HandShake = t.fieldByName(QStringLiteral("HandShake")).asBoolean();
    return k;
}

// "Z" becomes "ATZ", "atz" stays as it is, and an empty configuration gives a bare "AT".
QString BibliotheekModemConfig(const QString& config) {
    return config.startsWith(QLatin1String("AT"), Qt::CaseInsensitive) ? config
                                                                       : QStringLiteral("AT") + config;
}

// The dial text follows the configuration without a blank, because a blank would start a new word
// of the command. Port 1, configuration "Z" and number 123 without Pulse give "C P=1
// m=ATZatdt123".
QString VerbindOpdracht(const BibliotheekKassa& k) {
    const QString kiezen = (k.Pulse ? QStringLiteral("D") : QStringLiteral("atdt")) + k.Telefoon;
    return QStringLiteral("C P=") + k.Poort + QStringLiteral(" m=") + BibliotheekModemConfig(k.ModemConfig) +
           kiezen;
}

// The make goes out in lower case, though ViaBibliotheek compares Type as it stands. Command U for
// till 3 on port 1 at 9600 ends in " P=1 B=9600 #=3 T=" and the letter.
QString BestandOpdracht(const QString& opdracht, const QString& bestand, const BibliotheekKassa& k) {
    return opdracht + QStringLiteral(" F=") + bestand + QStringLiteral(" P=") + k.Poort +
           QStringLiteral(" B=") + k.Baudrate + QStringLiteral(" #=") + QString::number(k.KassaNummer) +
           QStringLiteral(" T=") + k.Type.toLower() + (k.HandShake ? QStringLiteral(" h=1") : QString());
}

QString OphangOpdracht(const BibliotheekKassa& k) {
    return QStringLiteral("H P=") + k.Poort + QStringLiteral(" B=") + k.Baudrate;
}

// KassaSessie turns these codes into 0, so a good connect is not taken for an error or stored as
// the till's Result.
bool VerbindingGelukt(int resultaat) {
    return resultaat == 1 || resultaat == 18 || resultaat == 19;
}

QString OngeschikteKassaMelding(const BibliotheekKassa& k) {
    QList<QPair<QString, QString>> velden{{QStringLiteral("Poort"), k.Poort},
                                          {QStringLiteral("Baudrate"), k.Baudrate}};
    // The modem fields count only for a till with a modem; for another till they reach no command,
    // so a blank in them does no harm.
    if (k.Modem)
        velden += {{QStringLiteral("ModemConfig"), k.ModemConfig}, {QStringLiteral("Telefoon"), k.Telefoon}};
    // Stops at the first unfit field, so the message names one field even when more are wrong. The
    // value is shown through simplified(), which keeps a line break in it from breaking up the
    // message.
    for (const auto& [veld, waarde] : velden)
        if (heeftWitruimte(waarde))
            return QStringLiteral(
                       "Kassa %1: het veld %2 ('%3') bevat een spatie of regeleinde; er is niets naar deze "
                       "kassa gestuurd.")
                .arg(k.KassaNummer)
                .arg(veld, waarde.simplified());
    return QString();
}

int KassaSessie(DriverBibliotheek& bibliotheek, const BibliotheekKassa& k, const std::function<int()>& werk) {
    int resultaat = 0;
    // After a connect that gives 18 the result becomes 0 and the work runs; a code outside the
    // accepted ones stays, skips the work and is returned. Without a modem the work starts at
    // once.
    if (k.Modem) {
        resultaat = bibliotheek._driver(VerbindOpdracht(k));
        resultaat = VerbindingGelukt(resultaat) ? 0 : resultaat;
    }
    if (resultaat == 0)
        resultaat = werk();
    // Hangs up after a failed connect as well. The result of the hang-up is dropped, so that it
    // cannot replace the code of the connect or the work.
    if (k.Modem)
        bibliotheek._driver(OphangOpdracht(k));
    return resultaat;
}

bool DoorKassaBibliotheek(pel::db::Table& kassaTabel, const pel::ui::CheckListBox& lijst,
                          const QString& basisDirectory,
                          const std::function<int(DriverBibliotheek&, const BibliotheekKassa&)>& perKassa,
                          int& aangevinkt) {
    // Set before anything can fail, so the caller reads 0 when the library does not load. The
    // ticks are saved before loading and so are kept in that case too.
    aangevinkt = 0;
    BewaarKassaKeuze(kassaTabel, lijst, QStringLiteral("Update"));
    DriverBibliotheek bibliotheek;
    if (!bibliotheek.Laad(basisDirectory, DriverBibliotheekWachttijd())) {
        pel::ui::dialogs().error(DriverBibliotheek::NietGevonden(basisDirectory));
        return false;
    }
    // Row numbers of the list are matched to the table by counting along: the list must have been
    // filled from this table in the same order, and unticked tills must count as well. Otherwise a
    // tick would land on another till.
    int rij = 0;
    for (kassaTabel.first(); !kassaTabel.eof(); kassaTabel.next(), ++rij) {
        if (!lijst.checked(rij))
            continue;
        ++aangevinkt;
        const BibliotheekKassa k = LeesBibliotheekKassa(kassaTabel);
        // Stays -1 when the till is refused, which sets it apart from a till that ran with result
        // 0.
        int resultaat = -1;
        const QString ongeschikt = OngeschikteKassaMelding(k);
        if (ongeschikt.isEmpty())
            resultaat = perKassa(bibliotheek, k);
        else
            pel::ui::dialogs().error(ongeschikt);
        // Stored right after each till, while the cursor is still on its row; the outcome of
        // earlier tills does not wait for the later ones.
        kassaTabel.edit();
        kassaTabel.fieldByName(QStringLiteral("Result")).setValue(resultaat);
        kassaTabel.post();
    }
    bibliotheek.Vrij();
    return true;
}

// --- TGetKassaForm

TGetKassaForm::TGetKassaForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("GetKassaForm"));
    setWindowTitle(QStringLiteral("Selecteer kassas..."));
    KassaCheckListBox = new pel::ui::CheckListBox(this);
    KassaCheckListBox->setObjectName(QStringLiteral("KassaCheckListBox"));
    DoorgaanBitBtn = pel::ui::makeButton(this, "DoorgaanBitBtn", QStringLiteral("Doorgaan"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(KassaCheckListBox, 1);
    hoofd->addLayout(pel::ui::buttonRow({DoorgaanBitBtn}, {}));
    resize(360, 300);
    pel::ui::centreOnScreen(*this);
    connect(DoorgaanBitBtn, &QPushButton::clicked, this, &TGetKassaForm::DoorgaanBitBtnClick);
    // Comes last because FormCreate fills KassaCheckListBox, which must exist by then.
    ensureCreated();
}

void TGetKassaForm::FormCreate() {
    // The :: is needed: the member of the same name hides the function inside the class.
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    openKassaTabel(KassaTabel);
    VulKassaLijst(KassaTabel, *KassaCheckListBox, QStringLiteral("Update"));
}

void TGetKassaForm::FormClose(pel::ui::CloseAction& action) {
    KassaTabel.close();
    // Asks for the window to be freed on closing, so nothing may use the form after that.
    action = pel::ui::CloseAction::caFree;
}

void TGetKassaForm::DoorgaanBitBtnClick() {
    // Worked out once, since every ticked till gets the same file. KortPad comes before the path
    // enters a command, where a blank would split it.
    const QString bestand = KortPad(kassaBestand(BasisDirectory, QStringLiteral("DelArt.dat")));
    int aangevinkt = 0;
    const bool geladen = DoorKassaBibliotheek(
        KassaTabel, *KassaCheckListBox, BasisDirectory,
        [&](DriverBibliotheek& bibliotheek, const BibliotheekKassa& k) {
            // The make is looked at inside the session: a till that does not take the file is
            // still connected and hung up when it has a modem, and ends with 0 if the connect went
            // well.
            return KassaSessie(bibliotheek, k, [&] {
                if (!ViaBibliotheek(k, &KassaMerk::DelArtViaBibliotheek))
                    return 0;
                return bibliotheek._driver(BestandOpdracht(QStringLiteral("U"), bestand, k));
            });
        },
        aangevinkt);
    // DoorKassaBibliotheek has already shown the message, and the window stays open for another
    // try. With no till ticked, the window tells so and closes all the same.
    if (!geladen)
        return;
    if (aangevinkt == 0)
        pel::ui::dialogs().message(QStringLiteral("\nEr zijn geen kassas geselecteerd."));
    Close();
}

// --- reading "Rx1.asc"

QDate DichtstbijzijndeAfleverdatum(int dag, int maand, const QDate& vandaag) {
    // Tries last year, this year and the next. On 2 January 2024, 31-12 gives 31 December 2023,
    // two days away, and not the end of 2024. 29-2 in 2022 gives an invalid date, as 2021, 2022
    // and 2023 have no such day. On a tie the earlier year stays.
    QDate beste;
    for (int jaar = vandaag.year() - 1; jaar <= vandaag.year() + 1; ++jaar) {
        const QDate d(jaar, maand, dag);
        if (d.isValid() && (!beste.isValid() || qAbs(d.daysTo(vandaag)) < qAbs(beste.daysTo(vandaag))))
            beste = d;
    }
    return beste;
}

// Walks the lines while remembering the current order and its delivery date, since an article line
// names neither. Lines of another shape are passed over without a report; only an unreadable
// delivery date goes to FoutRegels.
void Rx1Lezing::Lees(const QString& hostBestand) {
    pel::db::Table& t = *Tabel;
    // A row starts with Artvolgnr 0 and gets a number only when its key is already there: the
    // second of two equal rows is posted again with 1. Teller is not set back per order, so a
    // retry after a clash moves on to a higher number each time.
    t.onPostError = [this](pel::db::DataSet& ds, const pel::db::EngineError& fout,
                           pel::db::DataAction& actie) {
        if (dynamic_cast<const pel::db::KeyViolation*>(&fout)) {
            ds.fieldByName(QStringLiteral("Artvolgnr")).setValue(++Teller);
            actie = pel::db::DataAction::Retry;
            return;
        }
        if (ToonFout)
            ToonFout(fout.message() + QStringLiteral("\nProcedure wordt afgebroken!!"));
        // Ends this one post; voegToe catches the resulting Aborted and cancels the row, so the
        // table is ready for the next append.
        actie = pel::db::DataAction::Abort;
    };
    const auto voegToe = [&t](const QDate& datum, const QString& order, const QString& artikel) {
        t.append();
        t.fieldByName(QStringLiteral("Afleverdatum")).setValue(datum);
        t.fieldByName(QStringLiteral("OrdId")).setValue(order);
        t.fieldByName(QStringLiteral("ArtId")).setValue(artikel);
        t.fieldByName(QStringLiteral("Artvolgnr")).setValue(0);
        try {
            t.post();
        } catch (const pel::db::Aborted&) {
            t.cancel(); // the row is left out, the reading goes on
        }
    };

    QString order;
    QDate afleverdatum;
    const QStringList regels = pel::text::readTextLines(hostBestand);
    for (int i = 0; i < regels.size(); ++i) {
        // Empty fields are kept by the split, so six fields means exactly five commas.
        const QStringList velden = regels[i].split(u',');
        if (velden.size() != 6)
            continue;
        const QString eerste = velden[0].trimmed();
        bool getal = !eerste.isEmpty() && std::all_of(eerste.begin(), eerste.end(),
                                                      [](QChar c) { return c >= u'0' && c <= u'9'; });
        // "00012" is long enough but below 10000, so it is skipped. A row of digits too long for
        // 64 bits turns into 0 and is skipped here too.
        if (!getal || eerste.size() < 5 || eerste.toLongLong() < 10000)
            continue;
        // The first digit tells the lines apart: 6 for an order, 1 for an article. The second
        // field then tells an order's opening line (0) from the one with its delivery date (1).
        const int soort = eerste.at(0).digitValue();
        const int subSoort = velden[1].trimmed().toInt(&getal);
        if (!getal)
            continue;
        if (soort == 6 && subSoort == 0) {
            order = eerste;
            // Clears the date of the order before; without this, articles could be stored under
            // the new order with the old date.
            afleverdatum = QDate();
        } else if (soort == 6 && subSoort == 1 && !order.isEmpty()) {
            // The sixth field holds the day at positions 9 and 10 and the month at 12 and 13,
            // counted from 0. The text with the current year serves only the error report; the
            // stored date gets its year from DichtstbijzijndeAfleverdatum. A field that is too
            // short fails in toInt and is reported.
            const QString veld = velden[5];
            const QString tekst =
                veld.mid(9, 2) + u'-' + veld.mid(12, 2) + u'-' + QString::number(Vandaag.year());
            bool dagOk = false;
            bool maandOk = false;
            const int dag = veld.mid(9, 2).toInt(&dagOk);
            const int maand = veld.mid(12, 2).toInt(&maandOk);
            afleverdatum = dagOk && maandOk ? DichtstbijzijndeAfleverdatum(dag, maand, Vandaag) : QDate();
            if (!afleverdatum.isValid()) {
                FoutRegels << QStringLiteral("Fout opgetreden met inlezen van Rx1 op regel  ") +
                                  QString::number(i + 1)
                           << QStringLiteral("Afleverdatum  '") + tekst + u'\''
                           << QStringLiteral("Foutmelding: '%1' is geen geldige datum").arg(tekst)
                           << QString();
                continue;
            }
            // The row of the order itself has an empty ArtId, and by that SchrijfRz1 recognises
            // where an order begins.
            voegToe(afleverdatum, order, QString());
        } else if (soort == 1 && subSoort == 0 && afleverdatum.isValid()) {
            // An article of an order without a readable date stays in the till.
            voegToe(afleverdatum, order, velden[0]);
        }
    }
    // The handler holds a pointer to this Rx1Lezing, which may be gone before the table is; RuimOp
    // keeps it as a local.
    t.onPostError = nullptr;
}

// Writes five lines per row and two separators after each order. Two orders with one article each
// give 4 rows and 24 lines: 20 with numbers and 4 separators. The index must put an order's own
// row before its articles, because the separators hang on that row.
int SchrijfRz1(pel::db::Table& t, const QDate& totEnMet, const QString& hostBestand) {
    pel::text::TextFileWriter uit(hostBestand);
    int rijen = 0;
    int orders = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(QStringLiteral("Afleverdatum")).asDate() > totEnMet)
            continue;
        ++rijen;
        QString id = t.fieldByName(QStringLiteral("ArtId")).asString();
        if (id.isEmpty()) {
            // Closes the previous order, so the first order has nothing before it; the last one is
            // closed after the loop.
            if (orders++ > 0)
                for (int i = 0; i < 2; ++i)
                    uit.writeLine(kScheiding);
            id = t.fieldByName(QStringLiteral("OrdId")).asString();
        }
        for (int i = 0; i < 5; ++i)
            uit.writeLine(id + kNul);
    }
    if (rijen > 0)
        for (int i = 0; i < 2; ++i)
            uit.writeLine(kScheiding);
    uit.commit();
    return rijen;
}

// --- TVerwijderenKassaOrdersForm

TVerwijderenKassaOrdersForm::TVerwijderenKassaOrdersForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("VerwijderenKassaOrdersForm"));
    setWindowTitle(QStringLiteral("Verwijderen van kassa orders"));
    KassaCheckListBox = new pel::ui::CheckListBox(this);
    KassaCheckListBox->setObjectName(QStringLiteral("KassaCheckListBox"));
    DatumEdit = new pel::ui::DateEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    VerwijderenBitBtn = pel::ui::makeButton(this, "VerwijderenBitBtn", QStringLiteral("&Verwijderen"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Opschonen tot en met afleverdatum"), DatumEdit);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(KassaCheckListBox, 1);
    hoofd->addLayout(velden);
    hoofd->addLayout(pel::ui::buttonRow({VerwijderenBitBtn}, {AfsluitenBitBtn}));
    resize(400, 320);
    pel::ui::centreOnScreen(*this);
    connect(VerwijderenBitBtn, &QPushButton::clicked, this,
            &TVerwijderenKassaOrdersForm::VerwijderenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    ensureCreated();
}

void TVerwijderenKassaOrdersForm::FormCreate() {
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    openKassaTabel(KassaTabel);
    VulKassaLijst(KassaTabel, *KassaCheckListBox, QStringLiteral("Update"));
    // Yesterday, so orders for today stay in the till unless the user picks a later date.
    DatumEdit->setDate(pel::ui::today().addDays(-1));
    // Only named here; RuimOp creates, opens and deletes the table for each till.
    TmpOrdkTabel.setSession(&HoofdDataModule->RuvoSession);
    TmpOrdkTabel.setDatabase(&HoofdDataModule->RuvoDatabase);
    TmpOrdkTabel.setTableName(QStringLiteral("tmpordk.db"));
}

void TVerwijderenKassaOrdersForm::FormClose(pel::ui::CloseAction& action) {
    KassaTabel.close();
    action = pel::ui::CloseAction::caFree;
}

int TVerwijderenKassaOrdersForm::RuimOp(DriverBibliotheek& bibliotheek, const BibliotheekKassa& k,
                                        QStringList& foutRegels) {
    const QString rx1 = kassaBestand(BasisDirectory, QStringLiteral("Rx1.asc"));
    const QString rz1 = kassaBestand(BasisDirectory, QStringLiteral("RZ1.asc"));
    const QString rx1Host = pel::sys::hostPath(rx1);
    QDir().mkpath(QFileInfo(rx1Host).absolutePath());
    // Empties the file before the driver runs, so that orders left from the previous till cannot
    // be read as this till's when nothing new is written.
    pel::text::writeTextLines(rx1Host, {});
    return KassaSessie(bibliotheek, k, [&] {
        if (!ViaBibliotheek(k, &KassaMerk::OrdersViaBibliotheek))
            return 0;
        // A failed read ends the work with the driver's code as Result, before a table is made or
        // anything is sent for removal.
        const int gelezen = bibliotheek._driver(BestandOpdracht(QStringLiteral("RX1"), KortPad(rx1), k));
        if (gelezen != 0)
            return gelezen;
        TmpOrdkTabel.close();
        // The definition is looked up by the table's name. A fresh table per till keeps one till's
        // orders out of the "RZ1.asc" of the next.
        TmpOrdkTabel.fieldDefsForCreate() = *ZoekTabelDefinitie(TmpOrdkTabel.tableName());
        TmpOrdkTabel.createTable();
        // Set up once the table exists, it removes it on every way out, exceptions included.
        // Closing comes before deleting.
        const auto weg = qScopeGuard([this] {
            TmpOrdkTabel.close();
            TmpOrdkTabel.deleteTable();
        });
        // Chosen before opening, as SchrijfRz1 relies on the row order of this index.
        TmpOrdkTabel.setIndexName(QStringLiteral("Werkindex"));
        TmpOrdkTabel.open();
        Rx1Lezing lezing;
        lezing.Tabel = &TmpOrdkTabel;
        lezing.Vandaag = pel::ui::today();
        lezing.ToonFout = [](const QString& melding) { pel::ui::dialogs().error(melding); };
        lezing.Lees(rx1Host);
        foutRegels += lezing.FoutRegels;
        // With no row up to the chosen date the till gets no O command, and its Result is 0.
        if (SchrijfRz1(TmpOrdkTabel, DatumEdit->date(), pel::sys::hostPath(rz1)) == 0)
            return 0;
        return bibliotheek._driver(BestandOpdracht(QStringLiteral("O"), KortPad(rz1), k));
    });
}

void TVerwijderenKassaOrdersForm::VerwijderenBitBtnClick() {
    VerwijderenBitBtn->setEnabled(false);
    AfsluitenBitBtn->setEnabled(false);
    // Gives the buttons back on each way out, also when the user answers no to the question below.
    const auto terug = qScopeGuard([this] {
        VerwijderenBitBtn->setEnabled(true);
        AfsluitenBitBtn->setEnabled(true);
    });
    const pel::ui::HourglassCursor zandloper;
    if (DatumEdit->date() > pel::ui::today() &&
        !pel::ui::dialogs().question(
            QStringLiteral("Let op! \nHet opgegeven afleverdatum is groter dan de huidige "
                           "datum!\nWilt alsnog doorgaan met opschonen?")))
        return;
    const QString fout = pel::sys::hostPath(kassaBestand(BasisDirectory, QStringLiteral("Fout.txt")));
    QStringList foutRegels;
    int aangevinkt = 0;
    // The returned value is not needed: a missing library has already been reported and leaves
    // foutRegels empty. The lines of all ticked tills gather in that one list.
    DoorKassaBibliotheek(
        KassaTabel, *KassaCheckListBox, BasisDirectory,
        [&](DriverBibliotheek& bibliotheek, const BibliotheekKassa& k) {
            return RuimOp(bibliotheek, k, foutRegels);
        },
        aangevinkt);
    // Without faults "Fout.txt" is not touched, so an earlier report stays there.
    if (!foutRegels.isEmpty()) {
        foutRegels << QStringLiteral("Einde foutrapport op ") + pel::text::dateToStr(pel::ui::today());
        pel::text::writeTextLines(fout, foutRegels);
    }
}
