#include "import/inlezenplumutaties.h"

#include "core/backup.h"
#include "core/hoofddatamodule.h"
#include "core/hoofdkantoorbatch.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "platform/db/session.h"
#include "platform/system/paths.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

const QString TInlezenPluMutatiesForm::kArchief = QStringLiteral("C:\\Filiaal.arj");
const QString TInlezenPluMutatiesForm::kBatchBestand = QStringLiteral("VanMid.bat");
const QString TInlezenPluMutatiesForm::kUitpakkenMelding =
    QStringLiteral("Even wachten tot het uitpakken gereed is !!");
const QString TInlezenPluMutatiesForm::kKopierenMelding = QStringLiteral("Even wachten tot het kopieren gereed is !!");
const QString TInlezenPluMutatiesForm::kGereedMelding = QStringLiteral("Inlezen Plu-mutaties gereed !!");

namespace {

const QString kNietsIngelezen = QStringLiteral("er is niets ingelezen.");

bool isBestand(const QString& pad) {
    try {
        return QFileInfo(pel::sys::hostPath(pad)).isFile();
    } catch (const pel::sys::PathError&) {
        return false;
    }
}

// The program as the first word of a command line.
QString alsOpdracht(const QString& programma) {
    return programma.contains(u' ') ? u'"' + programma + u'"' : programma;
}

// Why the archiver refused: the last line of its error output ("arjl: het archief wordt niet
// uitgepakt: ..."), without the program's name in front.
QString redenVanUitpakker(const QString& foutUitvoer) {
    const QStringList regels = foutUitvoer.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    for (auto regel = regels.crbegin(); regel != regels.crend(); ++regel)
        if (const QString r = regel->trimmed(); !r.isEmpty())
            return QString(r).remove(QRegularExpression(QStringLiteral("^[^\\s:]+: ")));
    return {};
}

} // namespace

TInlezenPluMutatiesForm::TInlezenPluMutatiesForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("InlezenPluMutatiesForm"));
    setWindowTitle(QStringLiteral("Inlezen Plu-mutaties hoofdkantoor"));
    InlezenBitBtn = pel::ui::makeButton(this, "InlezenBitBtn", QStringLiteral("&Inlezen Plu-mutaties"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral(" &Afsluiten"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(InlezenBitBtn);
    hoofd->addWidget(AfsluitenBitBtn);
    pel::ui::centreOnScreen(*this);
    connect(InlezenBitBtn, &QPushButton::clicked, this, &TInlezenPluMutatiesForm::InlezenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TInlezenPluMutatiesForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TInlezenPluMutatiesForm::FormCreate() {
    BasisDirectory = HoofdDataModule ? ::BasisDirectory(HoofdDataModule->RuvoSession.config()) : ::BasisDirectory();
}

void TInlezenPluMutatiesForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TInlezenPluMutatiesForm::AfsluitenBitBtnClick() {
    Close();
}

void TInlezenPluMutatiesForm::InlezenBitBtnClick() {
    InlezenBitBtn->setEnabled(false);
    AfsluitenBitBtn->setEnabled(false);
    const auto terug = qScopeGuard([this] {
        InlezenBitBtn->setEnabled(true);
        AfsluitenBitBtn->setEnabled(true);
    });
    if (inlezen())
        Close();
}

bool TInlezenPluMutatiesForm::inlezen() {
    auto& dialogen = pel::ui::dialogs();
    if (!isBestand(kArchief)) {
        dialogen.error(QStringLiteral("Het bestand %1 met de plu-mutaties van het hoofdkantoor is niet gevonden; %2")
                           .arg(kArchief, kNietsIngelezen));
        return false;
    }
    // The folder of this installation's programs for the company, not its shared data folder.
    const QString batchMap = BatchMapHoofdkantoor(BasisDirectory, ProgrammaDirectory(), HuidigBedrijfNummer);
    // The name is found without regard to case, as the old system's file names were.
    const QString batch = batchMap.isEmpty() ? QString() : pel::sys::hostPath(batchMap + u'/' + kBatchBestand);
    if (batch.isEmpty() || !QFileInfo(batch).isFile()) {
        dialogen.error(QStringLiteral("Het batchbestand %1 is niet gevonden in de map %2; %3")
                           .arg(kBatchBestand, batchMap.isEmpty() ? QStringLiteral("van het bedrijf") : batchMap,
                                kNietsIngelezen));
        return false;
    }

    // Unpacking: waited for, so that the batch file never sees half an archive.
    const QString arjl = KortPad(BasisDirectory + QStringLiteral("\\bin\\arjl"));
    int code = -1;
    QString foutUitvoer;
    if (!StartEnWacht(alsOpdracht(arjl) + QStringLiteral(" x -v -hf2 -jyno ") + kArchief + QStringLiteral(" C:\\"),
                      QStringLiteral("C:\\"), &code, &foutUitvoer)) {
        dialogen.error(QStringLiteral("Het uitpakprogramma arjl kan niet worden gestart; %1").arg(kNietsIngelezen));
        return false;
    }
    if (code != 0) {
        const QString reden = redenVanUitpakker(foutUitvoer);
        dialogen.error(QStringLiteral("Het uitpakken van %1 is mislukt%2; %3 is niet gestart en %4")
                           .arg(kArchief, reden.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reden),
                                kBatchBestand, kNietsIngelezen));
        return false;
    }
    dialogen.message(kUitpakkenMelding);

    if (!StartEnWacht(alsOpdracht(KortPad(batch)) + QStringLiteral(" "), QStringLiteral("C:\\"), &code)) {
        dialogen.error(QStringLiteral("Het batchbestand %1 kan niet worden gestart; de plu-mutaties zijn uitgepakt "
                                      "maar niet ingelezen.")
                           .arg(batch));
        return false;
    }
    if (code != 0) {
        dialogen.error(QStringLiteral("Het batchbestand %1 is met een fout geëindigd (code %2); de plu-mutaties zijn "
                                      "niet (geheel) ingelezen.")
                           .arg(kBatchBestand)
                           .arg(code));
        return false;
    }
    dialogen.message(kKopierenMelding);
    dialogen.message(kGereedMelding);
    return true;
}
