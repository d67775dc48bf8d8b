/*
 * Builds the window that the imports share, runs their work and closes up after them. A derived
 * window calls MaakSluitEnLogKnop before MaakIndeling, which lays out the two buttons made there,
 * and OpenKassasEnBedrijf to open the tables. VoerUit runs the work with the buttons off and
 * brings its errors into the log. The guard from Loopt keeps loopt_ set, which holds back closing,
 * and bedrijfOpenGezet_ remembers whether the shared company table must be closed again.
 */
#include "import/kassaimportvenster.h"

#include "core/bedrijven.h"
#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "export/kassalijst.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"
#include "platform/widgets/statusbar.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <optional>

// Communicatie has to be made first, since CommunicatieGelukt and WachtVlag are references to its
// members; the declaration order in the class sets that, not this list. HoofdDataModule must
// already exist.
TKassaImportForm::TKassaImportForm(QWidget* parent, const QString& naam, const QString& titel,
                                   bool sluitNietTijdensAndereRun)
    : pel::ui::Form(parent), Communicatie(new DriverCommunicatie(this)),
      Verwerking(HoofdDataModule->RuvoSession, HoofdDataModule->RuvoDatabase.directory(),
                 HoofdDataModule->RuvoBedrijfDatabase.directory()),
      CommunicatieGelukt(Communicatie->CommunicatieOK), WachtVlag(Communicatie->VertraagActief),
      sluitNietTijdensAndereRun_(sluitNietTijdensAndereRun) {
    Verwerking.BedrijfsTabel = &HoofdDataModule->BedrijfsKonstantenTabel;
    setObjectName(naam);
    setWindowTitle(titel);
    LogMemo = Communicatie->LogMemo;
    TotaalMemo = Communicatie->TotaalMemo;
    StatusBar = Communicatie->StatusBar;
    ActiefColorBtn = Communicatie->ActiefColorBtn;
    VertraagTimer = Communicatie->VertraagTimer;
    LogMemo->setPlainText(QStringLiteral("Vink de kassas aan die opgehaald moeten worden \n"
                                         "en druk dan op de 'Import' knop."));
    KassaCheckListBox = new pel::ui::CheckListBox(this);
    KassaCheckListBox->setObjectName(QStringLiteral("KassaCheckListBox"));
    DateTimePicker1 = new pel::ui::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
}

void TKassaImportForm::MaakSluitEnLogKnop() {
    CloseBitBtn = pel::ui::makeButton(this, "CloseBitBtn", QStringLiteral("&Afsluiten"));
    ToonLogBitBtn = pel::ui::makeButton(this, "ToonLogBitBtn", QString());
    ToonLogBitBtn->setToolTip(QStringLiteral("Logfile tonen"));
    ToonLogBitBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(CloseBitBtn, &QPushButton::clicked, this, &TKassaImportForm::CloseBitBtnClick);
    connect(ToonLogBitBtn, &QPushButton::clicked, this, &TKassaImportForm::ToonLogBitBtnClick);
}

void TKassaImportForm::MaakIndeling(QWidget* kop, QLayout* links,
                                    std::initializer_list<QPushButton*> knoppen) {
    auto* midden = new QHBoxLayout;
    midden->addLayout(links, 1);
    midden->addWidget(LogMemo, 2);
    auto* hoofd = new QVBoxLayout(this);
    if (kop)
        hoofd->addWidget(kop);
    hoofd->addLayout(midden, 1);
    hoofd->addWidget(ActiefColorBtn);
    QBoxLayout* rij = pel::ui::buttonRow(knoppen, {CloseBitBtn});
    rij->insertWidget(int(knoppen.size()), ToonLogBitBtn);
    hoofd->addLayout(rij);
    hoofd->addWidget(StatusBar);
    resize(640, 480);
    pel::ui::centreOnScreen(*this);
}

TKassaImportForm::~TKassaImportForm() {
    // Covers a window destroyed without FormClose, which clears the flag; the data module may
    // already be gone by then.
    if (bedrijfOpenGezet_ && HoofdDataModule)
        HoofdDataModule->BedrijfsKonstantenTabel.close();
}

void TKassaImportForm::OpenKassasEnBedrijf(const QString& vinkVeld) {
    KassaTable.setSession(&HoofdDataModule->RuvoSession);
    KassaTable.setDatabase(&HoofdDataModule->RuvoDatabase);
    KassaTable.setTableName(QStringLiteral("Kassa.db"));
    KassaTable.open();
    VulKassaLijst(KassaTable, *KassaCheckListBox, vinkVeld);

    pel::db::Table& bedrijf = HoofdDataModule->BedrijfsKonstantenTabel;
    // A table that was open already is left open at closing: only one opened here sets the flag.
    if (!bedrijf.active()) {
        bedrijf.open();
        bedrijfOpenGezet_ = true;
    }
    // Verwerking points at this same table object, so moving its row moves the row the reading
    // sees.
    bedrijf.locate(QStringLiteral("Nummer"), HuidigBedrijfNummer);
}

void TKassaImportForm::FormCloseQuery(bool& canClose) {
    if (loopt_ || (sluitNietTijdensAndereRun_ && CommunicatieSlot::Loopt())) {
        canClose = false;
        pel::ui::dialogs().information(CommunicatieSlot::kNietSluitenMelding);
    }
}

void TKassaImportForm::FormClose(pel::ui::CloseAction& action) {
    if (bedrijfOpenGezet_) {
        HoofdDataModule->BedrijfsKonstantenTabel.close();
        // The window is only hidden and can live on, so a flag left set would make the destructor
        // close a table that other code has opened since.
        bedrijfOpenGezet_ = false;
    }
    if (KassaTable.active())
        KassaTable.close();
    action = pel::ui::CloseAction::caHide;
}

void TKassaImportForm::VoerUit(std::initializer_list<QPushButton*> knoppen,
                               const std::function<void(const QString&)>& log,
                               const std::function<void()>& werk) {
    const QList<QPushButton*> uit(knoppen);
    std::optional<pel::ui::HourglassCursor> zandloper(std::in_place);
    for (QPushButton* k : uit)
        k->setEnabled(false);
    // Runs however the function is left, after the log is saved and an error shown. The events are
    // processed while the buttons are still off, so a click on one of them waiting in the queue
    // does not start a second run.
    const auto opruimen = qScopeGuard([&] {
        Communicatie->Status(QStringLiteral("Einde"));
        QCoreApplication::processEvents();
        zandloper.reset();
        for (QPushButton* k : uit)
            k->setEnabled(true);
    });
    try {
        werk();
    } catch (const std::exception& e) {
        // The run ends here; its block still goes into the log file, closed by the error.
        const QString melding = KassaFoutTekst(e);
        // The copy is flattened to keep the error on one log line; melding keeps its line breaks
        // for the dialog.
        log(QStringLiteral("Importeren afgebroken door een fout: ") + QString(melding).replace(u'\n', u' '));
        // A log that cannot be saved must not take the place of the error that ended the run.
        try {
            Communicatie->BewaarLog();
        } catch (const std::exception&) {
        }
        // A till file's error stops here and the caller sees a normal return; gemeld() prevents
        // showing it twice.
        if (auto* k = dynamic_cast<const KassaBestandFout*>(&e)) {
            if (!k->gemeld())
                pel::ui::dialogs().error(melding);
            return;
        }
        throw;
    }
    // Outside the try, so a failure to save goes to the caller without being logged as an aborted
    // import.
    Communicatie->BewaarLog();
}

void TKassaImportForm::CloseBitBtnClick() {
    Close();
}

void TKassaImportForm::ToonLogBitBtnClick() {
    Communicatie->ToonLogBitBtnClick();
}
