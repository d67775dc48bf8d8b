#include "import/omzetuitbonnen.h"

#include "core/herstelvenster.h"
#include "core/login.h"
#include "core/periodeselectie.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include <set>
#include <tuple>

const QString TOmzetBerekenenUitBonnenForm::kKlaarMelding =
    QStringLiteral("Omzetten zijn opnieuw berekend; goed controleren s.v.p.!");
const QString TOmzetBerekenenUitBonnenForm::kGeenBonnenMelding =
    QStringLiteral("Er zijn geen bonnen van deze datum; de omzet van de dag is niet gewijzigd.");

TOmzetBerekenenUitBonnenForm::TOmzetBerekenenUitBonnenForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("OmzetBerekenenUitBonnenForm"));
    setWindowTitle(QStringLiteral("Omzet opnieuw berekenen uit bonnen"));
    TekstMemo = MaakWaarschuwingMemo(this, KassaIniPad());
    TeCorrigerenDatumEdit = MaakHerstelDatumEdit(this, "TeCorrigerenDatumEdit", QDate());
    StartenBitBtn = pel::ui::makeButton(this, "StartenBitBtn", QStringLiteral("Starten"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Datum opnieuw te berekenen"), TeCorrigerenDatumEdit);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(TekstMemo, 1);
    hoofd->addLayout(velden);
    hoofd->addLayout(pel::ui::buttonRow({StartenBitBtn}, {AfsluitenBitBtn}));
    pel::ui::resizeWithinScreen(*this, QSize(420, 300));
    pel::ui::centreOnScreen(*this);
    connect(StartenBitBtn, &QPushButton::clicked, this, &TOmzetBerekenenUitBonnenForm::StartenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TOmzetBerekenenUitBonnenForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TOmzetBerekenenUitBonnenForm::FormCreate() {
    TeCorrigerenDatumEdit->setDate(pel::ui::clock().now().date());
    ZetHerstelTabel(KasDgOmzTable, QStringLiteral("KasDgOmz.db"));
    ZetHerstelTabel(KasDgDivTable, QStringLiteral("KasDgDiv.db"));
    ZetHerstelTabel(KasBnRglTable, QStringLiteral("KasBnRgl.db"));
    ZetHerstelTabel(KasBnHfdTable, QStringLiteral("KasBnHfd.db"));
}

void TOmzetBerekenenUitBonnenForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TOmzetBerekenenUitBonnenForm::AfsluitenBitBtnClick() {
    Close();
}

void TOmzetBerekenenUitBonnenForm::StartenBitBtnClick() {
    if (!TeCorrigerenDatumEdit->date().isValid()) {
        DatumEditExit(*TeCorrigerenDatumEdit); // says "Datum niet juist" and keeps the focus there
        return;
    }
    bool metBonnen = true;
    const bool gedaan = HerstelRun(StartenBitBtn, AfsluitenBitBtn,
                                   {&KasDgOmzTable, &KasDgDivTable, &KasBnRglTable, &KasBnHfdTable},
                                   [&] { return metBonnen = Corrigeren(); });
    if (gedaan)
        pel::ui::dialogs().message(kKlaarMelding);
    else if (!metBonnen)
        pel::ui::dialogs().message(kGeenBonnenMelding);
}

namespace {

struct PluSom {
    qint64 omzet = 0, stuks = 0; // four places
    double gewicht = 0;
};

} // namespace

bool TOmzetBerekenenUitBonnenForm::Corrigeren() {
    const QDate dag = TeCorrigerenDatumEdit->date();
    // What a reading books: the lines without a status of the receipts without a customer and
    // without a receipt status. Each such receipt (time, scale, number) is one customer.
    KasBnRglTable.setRange({dag}, {dag});
    KasBnRglTable.first();
    if (KasBnRglTable.eof())
        return false;
    using Bon = std::tuple<QTime, qint64, qint64>;
    const auto bonVan = [](pel::db::Table& t, const QString& nummer) {
        return Bon{t.fieldByName(QStringLiteral("Tijd")).asDateTime().time(),
                   t.fieldByName(QStringLiteral("SchaalNr")).asInteger(), t.fieldByName(nummer).asInteger()};
    };
    // The day's receipts that are no ordinary sale (a lone line without its receipt counts).
    std::set<Bon> apart;
    KasBnHfdTable.setRange({dag}, {dag});
    for (KasBnHfdTable.first(); !KasBnHfdTable.eof(); KasBnHfdTable.next())
        if (KasBnHfdTable.fieldByName(QStringLiteral("KlantNr")).asInteger() != 0 ||
            !KasBnHfdTable.fieldByName(QStringLiteral("StatusVlaggen")).asString().trimmed().isEmpty())
            apart.insert(bonVan(KasBnHfdTable, QStringLiteral("Bonnr")));
    std::set<Bon> klanten;
    QMap<qint64, PluSom> perPlu;
    for (; !KasBnRglTable.eof(); KasBnRglTable.next()) {
        if (!KasBnRglTable.fieldByName(QStringLiteral("StatusVlaggen")).asString().trimmed().isEmpty())
            continue;
        const Bon bon = bonVan(KasBnRglTable, QStringLiteral("BonNr"));
        if (apart.count(bon))
            continue;
        klanten.insert(bon);
        PluSom& som = perPlu[KasBnRglTable.fieldByName(QStringLiteral("PluNr")).asInteger()];
        som.omzet += VierPlaatsen(KasBnRglTable.fieldByName(QStringLiteral("Omzet")).asDecimal());
        som.stuks += VierPlaatsen(KasBnRglTable.fieldByName(QStringLiteral("Stuks")).asDecimal());
        som.gewicht += KasBnRglTable.fieldByName(QStringLiteral("Gewicht")).asFloat();
    }

    // The day's rows in step with the sums: a PLU of both is written over, a row without sales
    // goes, and the PLUs without a row are added.
    const auto schrijf = [&](const PluSom& som) {
        KasDgOmzTable.fieldByName(QStringLiteral("ArtGrpNr")).setAsInteger(1);
        KasDgOmzTable.fieldByName(QStringLiteral("Omzet")).setAsDecimal(UitVierPlaatsen(som.omzet));
        KasDgOmzTable.fieldByName(QStringLiteral("Gewicht")).setAsFloat(som.gewicht);
        KasDgOmzTable.fieldByName(QStringLiteral("Stuks")).setAsDecimal(UitVierPlaatsen(som.stuks));
        KasDgOmzTable.fieldByName(QStringLiteral("OmzetKlanten")).clear();
        KasDgOmzTable.post();
    };
    KasDgOmzTable.setRange({dag}, {dag});
    KasDgOmzTable.first();
    while (!KasDgOmzTable.eof()) {
        const auto som = perPlu.constFind(KasDgOmzTable.fieldByName(QStringLiteral("ArtNr")).asInteger());
        if (som == perPlu.cend()) {
            KasDgOmzTable.deleteRecord();
            continue;
        }
        KasDgOmzTable.edit();
        schrijf(*som);
        perPlu.erase(som);
        KasDgOmzTable.next();
    }
    for (auto it = perPlu.cbegin(); it != perPlu.cend(); ++it) {
        KasDgOmzTable.append();
        KasDgOmzTable.fieldByName(QStringLiteral("Datum")).setAsDate(dag);
        KasDgOmzTable.fieldByName(QStringLiteral("ArtNr")).setAsInteger(it.key());
        schrijf(*it);
    }

    // The totals row keeps what the receipt lines cannot give (transactions, stamps, discounts).
    if (KasDgDivTable.findKey({dag})) {
        KasDgDivTable.edit();
    } else {
        if (klanten.empty())
            return true;
        KasDgDivTable.append();
        KasDgDivTable.fieldByName(QStringLiteral("Datum")).setAsDate(dag);
        for (const char* veld : {"Transacties", "ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"})
            KasDgDivTable.fieldByName(QString::fromLatin1(veld)).setAsInteger(0);
    }
    KasDgDivTable.fieldByName(QStringLiteral("Klanten")).setAsInteger(qint64(klanten.size()));
    KasDgDivTable.post();
    return true;
}
