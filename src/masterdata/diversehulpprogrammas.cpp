/*
 * Offers a menu with two bulk actions on the article table and two entries that open turnover
 * screens by name. The article actions keep their tables open only while they run:
 * ArtikelTabelOpen holds the data module's table, and ArtTabel, set up in FormCreate, is a second
 * cursor. Making shrinkage PLUs reads through the first and appends through the second, so the
 * walk keeps its place. Pricing edits in place through the first and adds no records, so the PLUs
 * have to be made before they can be priced.
 */
#include "masterdata/diversehulpprogrammas.h"

#include "core/hoofddatamodule.h"
#include "core/schermen.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kKode = QStringLiteral("Kode");

// Opens the data module's article table for an action and closes it afterwards, unless it was
// open already (another screen's).
class ArtikelTabelOpen {
public:
    // wasOpen_ has to be read before open(), or the table would always seem to have been open. The
    // members are initialised in the order they are declared, so tabel_ must stay declared above
    // wasOpen_.
    ArtikelTabelOpen() : tabel_(HoofdDataModule->ArtikelTabel), wasOpen_(tabel_.active()) { tabel_.open(); }
    ~ArtikelTabelOpen() {
        if (!wasOpen_)
            tabel_.close();
    }
    pel::db::Table& operator*() { return tabel_; }

private:
    pel::db::Table& tabel_;
    bool wasOpen_;
};

} // namespace

TDiverseHulpprogrammasForm::TDiverseHulpprogrammasForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("DiverseHulpprogrammasForm"));
    setWindowTitle(QStringLiteral("Diverse hulpprogramma's"));
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the bar inside the window on platforms that would otherwise move it to a shared bar of
    // the desktop.
    MainMenu1->setNativeMenuBar(false);
    AlgemeenMI = MainMenu1->addMenu(QStringLiteral("&Algemeen"));
    AlgemeenMI->setObjectName(QStringLiteral("AlgemeenMI"));
    ArtikelbeheerMI = MainMenu1->addMenu(QStringLiteral("A&rtikelbeheer"));
    ArtikelbeheerMI->setObjectName(QStringLiteral("ArtikelbeheerMI"));
    DervingsnummersAanmakenMI = ArtikelbeheerMI->addAction(QStringLiteral("&Dervingsnummers aanmaken"));
    DervingsnummersAanmakenMI->setObjectName(QStringLiteral("DervingsnummersAanmakenMI"));
    PrijzenInDervingsnummersMI = ArtikelbeheerMI->addAction(QStringLiteral("&Prijzen in dervingsnummers plaatsen"));
    PrijzenInDervingsnummersMI->setObjectName(QStringLiteral("PrijzenInDervingsnummersMI"));
    OmzetMI = MainMenu1->addMenu(QStringLiteral("&Omzet"));
    OmzetMI->setObjectName(QStringLiteral("OmzetMI"));
    OmzetSplitsenMI = OmzetMI->addAction(QStringLiteral("&Omzet splitsen"));
    OmzetSplitsenMI->setObjectName(QStringLiteral("OmzetSplitsenMI"));
    OmzetBerekenenUitBonnenMI = OmzetMI->addAction(QStringLiteral("Omzet berekenen uit bonnen"));
    OmzetBerekenenUitBonnenMI->setObjectName(QStringLiteral("OmzetBerekenenUitBonnenMI"));

    auto* hoofd = new QVBoxLayout(this);
    hoofd->setMenuBar(MainMenu1);
    hoofd->addStretch();
    pel::ui::resizeWithinScreen(*this, QSize(420, 160));
    pel::ui::centreOnScreen(*this);

    connect(DervingsnummersAanmakenMI, &QAction::triggered, this,
            &TDiverseHulpprogrammasForm::DervingsnummersAanmakenClick);
    connect(PrijzenInDervingsnummersMI, &QAction::triggered, this,
            &TDiverseHulpprogrammasForm::PrijzenInDervingsnummersClick);
    connect(OmzetSplitsenMI, &QAction::triggered, this, &TDiverseHulpprogrammasForm::OmzetSplitsenClick);
    connect(OmzetBerekenenUitBonnenMI, &QAction::triggered, this,
            &TDiverseHulpprogrammasForm::OmzetBerekenenUitBonnenClick);
    ensureCreated();
}

void TDiverseHulpprogrammasForm::FormCreate() {
    ArtTabel.setSession(&HoofdDataModule->RuvoSession);
    ArtTabel.setDatabaseName(QStringLiteral("RuvoDatabase"));
    ArtTabel.setTableName(QStringLiteral("art.DB"));
    // findKey({nummer}) looks up its value in this index, so the order must stay on the number.
    ArtTabel.setIndexFieldNames(kKode);
}

void TDiverseHulpprogrammasForm::FormClose(pel::ui::CloseAction& action) {
    if (ArtTabel.active())
        ArtTabel.close();
    action = pel::ui::CloseAction::caFree;
}

void TDiverseHulpprogrammasForm::DervingsnummersAanmakenClick() {
    ArtikelTabelOpen open;
    pel::db::Table& artikelen = *open;
    ArtTabel.open();
    // Declared after `open`, so it runs first on every exit, exceptions included. A copy still
    // being filled when an error leaves the loop is cancelled before the table closes.
    const auto sluiten = qScopeGuard([this] {
        if (ArtTabel.state() != pel::db::DataSetState::Browse && ArtTabel.active())
            ArtTabel.cancel();
        ArtTabel.close();
    });
    QStringList mislukt;
    pel::db::Field& kode = artikelen.fieldByName(kKode);
    // In number order: once a number reaches 2000 no further article has a shrinkage PLU to make
    // (and the copies made meanwhile lie beyond it).
    for (artikelen.first(); !artikelen.eof() && kode.asInteger() < kDervingsAfstand; artikelen.next()) {
        const qint64 nummer = kode.asInteger() + kDervingsAfstand;
        // A number that exists already is left as it is, so the action can be run again without
        // putting the price of a shrinkage PLU back to 0.
        if (ArtTabel.findKey({nummer}))
            continue;
        ArtTabel.append();
        for (pel::db::Field* doel : ArtTabel.fields())
            if (const pel::db::Field* bron = artikelen.findField(doel->fieldName())) {
                try {
                    doel->setValue(bron->value());
                } catch (const std::exception&) {
                    // left empty, as the copy by name leaves a field that does not take the value
                }
            }
        // These three come after the copy loop, which also brings over the article's own number
        // and prices and would overwrite them. Article 125 thus becomes 2125 with both prices 0.
        ArtTabel.fieldByName(kKode).setValue(nummer);
        ArtTabel.fieldByName(QStringLiteral("Verkoopprijs")).setValue(0);
        ArtTabel.fieldByName(QStringLiteral("EenheidPrijs")).setValue(0);
        try {
            ArtTabel.post();
        } catch (const std::exception&) {
            // Leaves the insert state so that the next article can be looked up and appended; one
            // refused copy does not end the run.
            ArtTabel.cancel();
            mislukt << QString::number(nummer);
        }
    }
    QString melding = QStringLiteral("Dervingsnummers zijn aangemaakt");
    if (!mislukt.isEmpty())
        melding += QStringLiteral("\n%1 dervingsnummer(s) konden niet worden aangemaakt: %2")
                       .arg(mislukt.size())
                       .arg(mislukt.join(QStringLiteral(", ")));
    pel::ui::dialogs().message(melding);
}

void TDiverseHulpprogrammasForm::PrijzenInDervingsnummersClick() {
    ArtikelTabelOpen open;
    pel::db::Table& artikelen = *open;
    ArtTabel.open();
    // Takes the article table out of the edit state when a field or the post fails. That matters
    // most when another screen had it open, as ArtikelTabelOpen then leaves it open.
    const auto sluiten = qScopeGuard([&] {
        if (artikelen.state() != pel::db::DataSetState::Browse)
            artikelen.cancel();
        ArtTabel.close();
    });
    pel::db::Field& kode = artikelen.fieldByName(kKode);
    artikelen.findNearest({kDervingsAfstand});
    for (; !artikelen.eof() && kode.asInteger() <= kLaatsteDervingsnummer; artikelen.next()) {
        // Guards against the search ending on a lower number: if the last article is 1500, nothing
        // is priced. With 2000, 2125 and 4000 the first two are priced and 4000 ends the loop.
        if (kode.asInteger() < kDervingsAfstand)
            continue;
        artikelen.edit();
        artikelen.fieldByName(QStringLiteral("ArtikelgroepKassa")).setValue(40);
        artikelen.fieldByName(QStringLiteral("Artikelgroepkode")).setValue(QStringLiteral("40"));
        // The comparison is exact, capitals included: "stuks" gives 0.10, while "kg" or an empty
        // unit gives 1.00.
        const bool perStuk = artikelen.fieldByName(QStringLiteral("Eenheid")).asString() == QLatin1String("stuks");
        artikelen.fieldByName(QStringLiteral("Verkoopprijs")).setValue(perStuk ? 0.10 : 1.00);
        artikelen.post(); // an error stops the action and goes on to the program's handler
    }
    pel::ui::dialogs().message(QStringLiteral("Dervingsnummers zijn aangepast"));
}

void TDiverseHulpprogrammasForm::OmzetSplitsenClick() {
    TSchermen::Programma().Toon(QStringLiteral("OmzetCorrectieForm"), TOpening::Gewoon, nullptr);
}

void TDiverseHulpprogrammasForm::OmzetBerekenenUitBonnenClick() {
    TSchermen::Programma().Toon(QStringLiteral("OmzetBerekenenUitBonnenForm"), TOpening::Gewoon, nullptr);
}
