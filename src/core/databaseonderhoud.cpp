#include "core/databaseonderhoud.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDatabaseProgrammaForm::TDatabaseProgrammaForm(QWidget* parent, const char* naam, const QString& titel,
                                               const QStringList& regels, const QString& programma)
    : pel::ui::Form(parent), FProgramma(programma) {
    setObjectName(QString::fromLatin1(naam));
    setWindowTitle(titel);
    Label1 = new QLabel(regels.join(u'\n'), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    DoorgaanBitBtn = pel::ui::makeButton(this, "DoorgaanBitBtn", QStringLiteral("&Doorgaan"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(Label1);
    hoofd->addLayout(pel::ui::buttonRow({DoorgaanBitBtn}, {AfsluitenBitBtn}));
    adjustSize();
    pel::ui::centreOnScreen(*this);
    BeeindigProgramma = [] { QCoreApplication::exit(0); };
    Start = [](const QString& bestand, const QString& parameters, const QString& werkmap, int toon) {
        return StartProgramma(bestand, parameters, werkmap, toon);
    };
    connect(DoorgaanBitBtn, &QPushButton::clicked, this, [this] { DoorgaanBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
}

void TDatabaseProgrammaForm::FormCreate() {
    BasisDir = HoofdDataModule ? BasisDirectory(HoofdDataModule->RuvoSession.config()) : BasisDirectory();
}

void TDatabaseProgrammaForm::DoorgaanBitBtnClick() {
    const QString programma = BasisDir + QStringLiteral("\\bin\\") + FProgramma;
    if (!Start(programma, QStringLiteral(" "), QStringLiteral("C:"), SW_SHOWNORMAL)) {
        // Ending with nothing started would leave the user without either program.
        pel::ui::dialogs().error(QStringLiteral("Het programma %1 kan niet worden gestart.\n"
                                                "De Kassa-module blijft open.")
                                     .arg(QDir::toNativeSeparators(programma)));
        return;
    }
    const std::function<void()> beeindig = BeeindigProgramma; // the window goes when it closes
    Close();
    if (beeindig)
        beeindig();
}

void TDatabaseProgrammaForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

TReorganiserenDatabaseForm::TReorganiserenDatabaseForm(QWidget* parent)
    : TDatabaseProgrammaForm(parent, "ReorganiserenDatabaseForm", QStringLiteral("Reorganiseren database"),
                             {QStringLiteral("Alleen gebruiken als er problemen zijn met de database !"),
                              QStringLiteral("Werkwijze :"),
                              QStringLiteral("Indien mogelijk altijd eerst overleg met de Helpdesk !!!"),
                              QString(),
                              QStringLiteral("Dit programma alleen draaien op de hoofdcomputer."),
                              QString(),
                              QStringLiteral("Eerst het hele systeem afsluiten (computers uit !)"),
                              QStringLiteral("Als dit niet eerst wordt gedaan, dan kan de database beschadigd raken !"),
                              QStringLiteral("Controleer of het probleem nog aanwezig is !?"),
                              QString(),
                              QStringLiteral("Nog aanwezig, dan :"),
                              QStringLiteral("Maak voor de zekerheid een backup op een aparte set."),
                              QStringLiteral("Systeem nogmaals opnieuw opstarten, deze  functie weer opstarten"),
                              QStringLiteral(" en kiezen voor Doorgaan !"),
                              QString(),
                              QStringLiteral("Daarna kiezen : Database opnieuw opbouwen.")},
                             QStringLiteral("Tabelherstel")) {
    ensureCreated();
}

TDatabaseOnderhoudForm::TDatabaseOnderhoudForm(QWidget* parent)
    : TDatabaseProgrammaForm(parent, "DatabaseOnderhoudForm", QStringLiteral("Database onderhoud"),
                             {QStringLiteral("Alleen gebruiken als er problemen zijn met de database !"),
                              QStringLiteral("Alleen gebruiken na overleg met de Helpdesk!!!"),
                              QStringLiteral("Gebruik van dit programma is voor eigen risico."),
                              QStringLiteral("Maak eerst een backup op een aparte set!")},
                             QStringLiteral("Tabelkijk")) {
    ensureCreated();
}
