/*
 * Implements three small dialogs: one edits settings in "Kassa.ini", one opens that file for
 * display, and one shows or deletes the log file. The settings dialog moves between two states.
 * Laden fills the fields from the file and locks them, WijzigenBitBtnClick unlocks them, and
 * OpslaanBitBtnClick checks, writes and locks again, while cancelling simply runs Laden once more.
 * The file is the one store behind the fields, so the section names, keys and value forms used for
 * loading and saving must stay the same.
 */
#include "core/parameters.h"

#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

QString LogBestandPad() {
    return ProgrammaDirectory() + QStringLiteral("/pelmora.log");
}

namespace {

// Section names shared by Laden and OpslaanBitBtnClick, so that reading and writing address the
// same place.
const QString automatisch = QStringLiteral("AUTOMATISCH");
const QString lettertype = QStringLiteral("LETTERTYPE");

void zetVaststijl(pel::ui::Form& form, const QString& titel) {
    form.setWindowTitle(titel);
    // The flags replace the whole default set, so the window has a title and a close button but no
    // minimise or maximise button. Qt hides a visible window when its flags change, which is why
    // this is called from the constructors, before the form is shown.
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
}

QComboBox* jaNee(QWidget* ouder, const char* naam) {
    auto* c = pel::ui::makeNamed<QComboBox>(ouder, naam);
    // The order counts: Laden selects by index, with 0 for N and 1 for J, while saving reads the
    // text.
    c->addItems({QStringLiteral("N"), QStringLiteral("J")});
    return c;
}

pel::ui::MaskEdit* tijdVeld(QWidget* ouder, const char* naam) {
    // The mask has to leave the colon in value(), because geldigeTijd looks for it and the save
    // writes value() as it stands.
    auto* e = pel::ui::makeNamed<pel::ui::MaskEdit>(ouder, naam, QStringLiteral("!90:00;1;-"));
    e->setMaximumWidth(60);
    return e;
}

QLineEdit* letterVeld(QWidget* ouder, const char* naam) {
    auto* e = pel::ui::makeNamed<QLineEdit>(ouder, naam);
    e->setMaximumWidth(40);
    return e;
}

// A whole time of day as the mask holds it: one or two hour digits, ':' and two minute digits.
bool geldigeTijd(const QString& tekst) {
    // The pattern checks the form and the numbers are tested afterwards: " 9:30" and "09:30" pass,
    // "9:3" fails the pattern, and "24:00" fits the pattern but fails on the hour. The expression
    // is static, so it is compiled once.
    static const QRegularExpression vorm(QStringLiteral("^ ?(\\d{1,2}):(\\d\\d)$"));
    const auto m = vorm.match(tekst);
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59;
}

} // namespace

// --- parameters

TOnderhoudParametersForm::TOnderhoudParametersForm(const QString& kassaIni, QWidget* parent)
    : pel::ui::Form(parent), FKassaIni(kassaIni) {
    setObjectName(QStringLiteral("OnderhoudParametersForm"));
    zetVaststijl(*this, QStringLiteral("Parameters"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Made without a parent because addTab below gives the page to the tab widget, which then owns
    // it.
    AlgemeenTabSheet = new QWidget;
    AlgemeenTabSheet->setObjectName(QStringLiteral("AlgemeenTabSheet"));
    PageControl1->addTab(AlgemeenTabSheet, QStringLiteral("Algemeen"));

    LetOpLabel = new QLabel(QStringLiteral("Let op: De wijzigingen worden pas actief, na het afsluiten \n"
                                           "            en weer opnieuw opstarten van het programma!!"),
                            AlgemeenTabSheet);
    LetOpLabel->setObjectName(QStringLiteral("LetOpLabel"));

    AutomatischGroupBox = new QGroupBox(QStringLiteral("Automatisch ophalen"), AlgemeenTabSheet);
    AutomatischGroupBox->setObjectName(QStringLiteral("AutomatischGroupBox"));
    AutomatischOphalenComboBox = jaNee(AutomatischGroupBox, "AutomatischOphalenComboBox");
    TijdOphalen1MaskEdit = tijdVeld(AutomatischGroupBox, "TijdOphalen1MaskEdit");
    TijdOphalen2MaskEdit = tijdVeld(AutomatischGroupBox, "TijdOphalen2MaskEdit");
    TijdOphalen3MaskEdit = tijdVeld(AutomatischGroupBox, "TijdOphalen3MaskEdit");
    DagAfsl1ComboBox = jaNee(AutomatischGroupBox, "DagAfsl1ComboBox");
    DagAfsl2ComboBox = jaNee(AutomatischGroupBox, "DagAfsl2ComboBox");
    DagAfsl3ComboBox = jaNee(AutomatischGroupBox, "DagAfsl3ComboBox");
    auto* raster = new QGridLayout(AutomatischGroupBox);
    raster->addWidget(new QLabel(QStringLiteral("Automatisch ophalen"), AutomatischGroupBox), 0, 0, 1, 2);
    raster->addWidget(AutomatischOphalenComboBox, 0, 2);
    raster->addWidget(new QLabel(QStringLiteral("Tijd (uur:min)"), AutomatischGroupBox), 1, 1);
    raster->addWidget(new QLabel(QStringLiteral("Dagafsluiting"), AutomatischGroupBox), 1, 2);
    // Each time stands beside the day closing that belongs to it. Index i goes to grid row i + 2,
    // under the two heading rows, so the third pair lands in row 4 with the number 3 in front.
    const std::pair<pel::ui::MaskEdit*, QComboBox*> rijen[] = {{TijdOphalen1MaskEdit, DagAfsl1ComboBox},
                                                              {TijdOphalen2MaskEdit, DagAfsl2ComboBox},
                                                              {TijdOphalen3MaskEdit, DagAfsl3ComboBox}};
    for (int i = 0; i < 3; ++i) {
        raster->addWidget(new QLabel(QString::number(i + 1), AutomatischGroupBox), i + 2, 0);
        raster->addWidget(rijen[i].first, i + 2, 1);
        raster->addWidget(rijen[i].second, i + 2, 2);
    }
    // Column 3 holds no widget; it takes the spare width and keeps the fields together on the
    // left.
    raster->setColumnStretch(3, 1);

    ActiePrijzenGroupBox = new QGroupBox(QStringLiteral("Actieprijzen"), AlgemeenTabSheet);
    ActiePrijzenGroupBox->setObjectName(QStringLiteral("ActiePrijzenGroupBox"));
    ActiePrijzenComboBox = jaNee(ActiePrijzenGroupBox, "ActiePrijzenComboBox");
    auto* actie = new QHBoxLayout(ActiePrijzenGroupBox);
    actie->addWidget(new QLabel(QStringLiteral("Actieprijzen meesturen"), ActiePrijzenGroupBox));
    actie->addWidget(ActiePrijzenComboBox);
    actie->addStretch(1);

    LettertypeGroupBox = new QGroupBox(QStringLiteral("Lettertype etiketten (Digi)"), AlgemeenTabSheet);
    LettertypeGroupBox->setObjectName(QStringLiteral("LettertypeGroupBox"));
    LetPluOmschrEdit = letterVeld(LettertypeGroupBox, "LetPluOmschrEdit");
    LetPluExOmschrEdit = letterVeld(LettertypeGroupBox, "LetPluExOmschrEdit");
    LetIngrOmschrEdit = letterVeld(LettertypeGroupBox, "LetIngrOmschrEdit");
    auto* letters = new QGridLayout(LettertypeGroupBox);
    const std::pair<const char*, QLineEdit*> fonts[] = {{"Lettertype plu-omschrijving", LetPluOmschrEdit},
                                                        {"Lettertype extra omschrijving", LetPluExOmschrEdit},
                                                        {"Lettertype ingredienten", LetIngrOmschrEdit}};
    for (int i = 0; i < 3; ++i) {
        letters->addWidget(new QLabel(QString::fromLatin1(fonts[i].first), LettertypeGroupBox), i, 0);
        letters->addWidget(fonts[i].second, i, 1);
        // These three fields take digits from the keyboard; eventFilter tests each key press for
        // them. It applies its test to whatever object it is installed on, so installing it on
        // another field restricts that field too.
        fonts[i].second->installEventFilter(this);
    }
    letters->setColumnStretch(2, 1);

    auto* tab = new QVBoxLayout(AlgemeenTabSheet);
    tab->addWidget(LetOpLabel);
    tab->addWidget(AutomatischGroupBox);
    tab->addWidget(ActiePrijzenGroupBox);
    tab->addWidget(LettertypeGroupBox);
    tab->addStretch(1);

    OpslaanBitBtn = pel::ui::makeButton(this, "OpslaanBitBtn", QStringLiteral("&Opslaan"));
    WijzigenBitBtn = pel::ui::makeButton(this, "WijzigenBitBtn", QStringLiteral("&Wijzigen"));
    AnnulerenBitBtn = pel::ui::makeButton(this, "AnnulerenBitBtn", QStringLiteral("&Annuleren"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(pel::ui::buttonRow({OpslaanBitBtn, WijzigenBitBtn, AnnulerenBitBtn}, {AfsluitenBitBtn}));
    pel::ui::resizeWithinScreen(*this, QSize(470, 470));
    pel::ui::centreOnScreen(*this);
    connect(WijzigenBitBtn, &QPushButton::clicked, this, &TOnderhoudParametersForm::WijzigenBitBtnClick);
    connect(OpslaanBitBtn, &QPushButton::clicked, this, &TOnderhoudParametersForm::OpslaanBitBtnClick);
    connect(AnnulerenBitBtn, &QPushButton::clicked, this, &TOnderhoudParametersForm::AnnulerenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TOnderhoudParametersForm::AfsluitenBitBtnClick);
    // FormCreate leads to Laden, which touches the fields, the tab and the four buttons, so this
    // call must stay after everything has been built.
    ensureCreated();
}

void TOnderhoudParametersForm::FormCreate() {
    Laden();
}

// Serves both the first fill and the cancel button. The file is read afresh on each call, so
// changes that were not saved disappear, and the form always ends locked with the first tab in
// front.
void TOnderhoudParametersForm::Laden() {
    for (QComboBox* c : {AutomatischOphalenComboBox, DagAfsl1ComboBox, DagAfsl2ComboBox, DagAfsl3ComboBox,
                         ActiePrijzenComboBox})
        c->setCurrentIndex(0);
    const pel::sys::IniFile ini(FKassaIni);
    // The third argument is what the field shows when the key is absent, so a missing "Kassa.ini"
    // still gives a filled screen. Those defaults reach the file at the next save and not before.
    const auto lees = [&](const QString& sectie, const char* sleutel, const char* standaard) {
        return ini.readString(sectie, QString::fromLatin1(sleutel), QString::fromLatin1(standaard));
    };
    const auto keuze = [&](QComboBox* c, const char* sleutel, const char* standaard) {
        // After trimming, exactly "J" selects J. A lower case "j", an empty value or any other
        // text shows as N, and the next save then writes N over it.
        c->setCurrentIndex(lees(automatisch, sleutel, standaard).trimmed() == u"J" ? 1 : 0);
    };
    const auto tijd = [&](pel::ui::MaskEdit* e, const char* sleutel, const char* standaard) {
        const QString tekst = lees(automatisch, sleutel, standaard).trimmed();
        // Each time has its own try, so one bad value costs one message and one blank field while
        // loading goes on. A valid time is shown with two hour digits, so 9:05 appears as 09:05.
        try {
            e->setValue(pel::text::strToTime(tekst).toString(QStringLiteral("hh:mm")));
        } catch (const pel::text::ConversionError&) {
            // Shown blank; the other fields still show what is stored.
            e->setValue(QString());
            pel::ui::dialogs().error(
                QStringLiteral("De opgeslagen tijd '%1' bij [AUTOMATISCH] %2 in Kassa.ini is geen geldige tijd.")
                    .arg(tekst, QString::fromLatin1(sleutel)));
        }
    };
    keuze(AutomatischOphalenComboBox, "AUTOMATISCHOPHALEN", "N");
    // Without stored values the first fetch stands at 23:00 with a day closing, and the other two
    // at 00:00 without one.
    tijd(TijdOphalen1MaskEdit, "TIJDOPHALEN1", "23:00");
    keuze(DagAfsl1ComboBox, "DAGAFSLUITING1", "J");
    tijd(TijdOphalen2MaskEdit, "TIJDOPHALEN2", "00:00");
    keuze(DagAfsl2ComboBox, "DAGAFSLUITING2", "N");
    tijd(TijdOphalen3MaskEdit, "TIJDOPHALEN3", "00:00");
    keuze(DagAfsl3ComboBox, "DAGAFSLUITING3", "N");
    // This setting has its own group box on the screen but is stored in [AUTOMATISCH], because the
    // helper reads from that section; the save writes it there too.
    keuze(ActiePrijzenComboBox, "ACTIEPRIJZENMEESTUREN", "N");
    // The three font values are shown as stored, without trimming or a check, since the digit test
    // works on key presses and not on setText.
    LetPluOmschrEdit->setText(lees(lettertype, "PLUOMSCHRIJVING", "8"));
    LetPluExOmschrEdit->setText(lees(lettertype, "PLUEXTRAOMSCHRIJVING", "3"));
    LetIngrOmschrEdit->setText(lees(lettertype, "INGREDIENTOMSCHRIJVING", "3"));
    AlleenLezen(true);
    PageControl1->setCurrentWidget(AlgemeenTabSheet);
}

void TOnderhoudParametersForm::AlleenLezen(bool alleenLezen) {
    // Disabling the page disables every field on it, so no field needs to be named here. Opslaan
    // and Annuleren follow the page and the other two buttons do the opposite, which means that
    // editing ends by saving or cancelling before the Afsluiten button works again.
    AlgemeenTabSheet->setEnabled(!alleenLezen);
    OpslaanBitBtn->setEnabled(!alleenLezen);
    AnnulerenBitBtn->setEnabled(!alleenLezen);
    WijzigenBitBtn->setEnabled(alleenLezen);
    AfsluitenBitBtn->setEnabled(alleenLezen);
}

void TOnderhoudParametersForm::WijzigenBitBtnClick() {
    AlleenLezen(false);
    // The focus comes after the unlocking, because a disabled widget cannot take it.
    AutomatischOphalenComboBox->setFocus();
}

void TOnderhoudParametersForm::OpslaanBitBtnClick() {
    const std::pair<pel::ui::MaskEdit*, int> tijden[] = {
        {TijdOphalen1MaskEdit, 1}, {TijdOphalen2MaskEdit, 2}, {TijdOphalen3MaskEdit, 3}};
    // All three times are checked before the first write, so a wrong third time leaves the file
    // untouched even when the other two are right.
    for (const auto& [veld, nr] : tijden) {
        if (!geldigeTijd(veld->value())) {
            // The message quotes editText(), what the user sees in the field, while the test above
            // uses value().
            pel::ui::dialogs().error(QStringLiteral("De tijd bij automatisch ophalen %1 ('%2') is geen geldige "
                                                    "tijd; geef uren van 0 tot en met 23 en minuten van 00 tot "
                                                    "en met 59. Er is niets opgeslagen.")
                                         .arg(nr)
                                         .arg(veld->editText()));
            // Returning here keeps the form unlocked, with the cursor in the first field that
            // failed and the other entries still in place.
            veld->setFocus();
            return;
        }
    }
    pel::sys::IniFile ini(FKassaIni);
    const auto schrijf = [&](const QString& sectie, const char* sleutel, const QString& waarde) {
        ini.writeString(sectie, QString::fromLatin1(sleutel), waarde);
    };
    // Anything but J becomes N, so the file receives one of the two letters that Laden knows.
    const auto keuze = [](QComboBox* c) { return c->currentText() == u"J" ? QStringLiteral("J") : QStringLiteral("N"); };
    schrijf(automatisch, "AUTOMATISCHOPHALEN", keuze(AutomatischOphalenComboBox));
    // The time is written as the mask holds it, possibly with a leading blank such as " 9:30";
    // Laden trims it before converting.
    schrijf(automatisch, "TIJDOPHALEN1", TijdOphalen1MaskEdit->value());
    schrijf(automatisch, "DAGAFSLUITING1", keuze(DagAfsl1ComboBox));
    schrijf(automatisch, "TIJDOPHALEN2", TijdOphalen2MaskEdit->value());
    schrijf(automatisch, "DAGAFSLUITING2", keuze(DagAfsl2ComboBox));
    schrijf(automatisch, "TIJDOPHALEN3", TijdOphalen3MaskEdit->value());
    schrijf(automatisch, "DAGAFSLUITING3", keuze(DagAfsl3ComboBox));
    schrijf(automatisch, "ACTIEPRIJZENMEESTUREN", keuze(ActiePrijzenComboBox));
    schrijf(lettertype, "PLUOMSCHRIJVING", LetPluOmschrEdit->text());
    schrijf(lettertype, "PLUEXTRAOMSCHRIJVING", LetPluExOmschrEdit->text());
    schrijf(lettertype, "INGREDIENTOMSCHRIJVING", LetIngrOmschrEdit->text());
    // The lock follows the last write. Should a write throw, this line is not reached and the form
    // stays in editing with its entries.
    AlleenLezen(true);
}

void TOnderhoudParametersForm::AnnulerenBitBtnClick() {
    Laden();
}

void TOnderhoudParametersForm::AfsluitenBitBtnClick() {
    Close();
}

bool TOnderhoudParametersForm::AlgemeenEditKeyPress(QChar key) const {
    // Accepts the digits 0 to 9 and the backspace character; '7' passes, while 'a', '-' and a
    // space do not.
    return (key >= u'0' && key <= u'9') || key == u'\b';
}

bool TOnderhoudParametersForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only keys that type a character pass the key-press test; moving and Delete do not.
        QString tekst = k->text();
        // Backspace gets its character set explicitly, so the outcome does not depend on the text
        // that came with the key event.
        if (k->key() == Qt::Key_Backspace)
            tekst = QStringLiteral("\b");
        // Keys without text, such as the arrows, skip the test and reach the field. Returning true
        // swallows the key press, so the field does not see a refused character at all.
        if (!tekst.isEmpty() && !AlgemeenEditKeyPress(tekst.at(0)))
            return true;
    }
    // Events other than key presses, and the keys that passed, go on to the base class.
    return pel::ui::Form::eventFilter(watched, event);
}

void TOnderhoudParametersForm::FormClose(pel::ui::CloseAction& action) {
    // The form is destroyed after closing, so it has to be created with new and the caller may not
    // use its pointer after that.
    action = pel::ui::CloseAction::caFree;
}

// --- the configuration file

TIniFileAanpassenForm::TIniFileAanpassenForm(const QString& kassaIni, QWidget* parent)
    : pel::ui::Form(parent), FKassaIni(kassaIni) {
    setObjectName(QStringLiteral("IniFileAanpassenForm"));
    zetVaststijl(*this, QStringLiteral("Aanpassen configuratiebestand"));
    LetOpLabel = new QLabel(QStringLiteral("Let op! Wijzigen alleen in overleg met de Helpdesk!!"), this);
    LetOpLabel->setObjectName(QStringLiteral("LetOpLabel"));
    ConfigurerenBitBtn = pel::ui::makeButton(this, "ConfigurerenBitBtn", QStringLiteral("&Configureren"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LetOpLabel);
    layout->addStretch(1);
    layout->addLayout(pel::ui::buttonRow({ConfigurerenBitBtn}, {AfsluitenBitBtn}));
    resize(360, 120);
    pel::ui::centreOnScreen(*this);
    connect(ConfigurerenBitBtn, &QPushButton::clicked, this, &TIniFileAanpassenForm::ConfigurerenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TIniFileAanpassenForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TIniFileAanpassenForm::ConfigurerenBitBtnClick() {
    // The text is handed over for the case that the file cannot be found; this form does not test
    // for the file itself.
    ToonBestand(FKassaIni, QStringLiteral("Configuratiebestand is niet gevonden!"));
}

void TIniFileAanpassenForm::AfsluitenBitBtnClick() {
    Close();
}

void TIniFileAanpassenForm::FormClose(pel::ui::CloseAction& action) {
    // As with the parameters form, closing destroys the object.
    action = pel::ui::CloseAction::caFree;
}

// --- the log file

TLogBekijkenForm::TLogBekijkenForm(const QString& logBestand, QWidget* parent)
    : pel::ui::Form(parent), FLogBestand(logBestand) {
    setObjectName(QStringLiteral("LogBekijkenForm"));
    zetVaststijl(*this, QStringLiteral("Log bekijken / opschonen"));
    TonenBitBtn = pel::ui::makeButton(this, "TonenBitBtn", QStringLiteral("Log &tonen"));
    OpschonenBitBtn = pel::ui::makeButton(this, "OpschonenBitBtn", QStringLiteral("Log &opschonen"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(pel::ui::buttonRow({TonenBitBtn, OpschonenBitBtn}, {AfsluitenBitBtn}));
    resize(340, 90);
    pel::ui::centreOnScreen(*this);
    connect(TonenBitBtn, &QPushButton::clicked, this, &TLogBekijkenForm::TonenBitBtnClick);
    connect(OpschonenBitBtn, &QPushButton::clicked, this, &TLogBekijkenForm::OpschonenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TLogBekijkenForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TLogBekijkenForm::TonenBitBtnClick() {
    // One text covers both a missing log and an empty one, so the user gets the same answer for
    // either.
    ToonBestand(FLogBestand, QStringLiteral("Logfile is leeg, of is niet gevonden!"));
}

void TLogBekijkenForm::OpschonenBitBtnClick() {
    // The test comes before the question, so nobody has to confirm the removal of a log that is
    // not there. A folder with that name also counts as no log file.
    if (!QFileInfo(FLogBestand).isFile()) {
        pel::ui::dialogs().message(QStringLiteral("Logfile is al leeg, of is niet gevonden!"));
        return;
    }
    // Any answer but yes ends here, with the file untouched and no further message.
    if (!pel::ui::dialogs().question(QStringLiteral("\nWeet u zeker dat u de logfile wilt opschonen ?")))
        return;
    // Cleaning up removes the whole file and does not merely empty it, so TonenBitBtnClick finds
    // nothing until a new log is written. When the removal fails, for instance for lack of rights
    // on the folder, the error names the path and the message of success is not shown.
    if (!QFile::remove(FLogBestand)) {
        pel::ui::dialogs().error(QStringLiteral("De logfile %1 kan niet worden verwijderd.").arg(FLogBestand));
        return;
    }
    pel::ui::dialogs().message(QStringLiteral("Logfile is opgeschoond!"));
}

void TLogBekijkenForm::AfsluitenBitBtnClick() {
    Close();
}

void TLogBekijkenForm::FormClose(pel::ui::CloseAction& action) {
    // The object goes with the window here too; the log file itself is not affected by closing.
    action = pel::ui::CloseAction::caFree;
}
