#include "core/kleinevensters.h"

#include "core/hoofddatamodule.h"
#include "core/opstart.h"
#include "core/vensterbouw.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/image/picture.h"
#include "platform/system/desktop.h"
#include "platform/system/inifile.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using vensterbouw::centreer;

// No border icons: a title bar without system menu or close button.
constexpr Qt::WindowFlags zonderIcoontjes = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The object name lets a button be found by name, and the system monitor lists children by it. The
// parent owns the button; the caller still has to place it in a layout and connect its click.
QPushButton* knop(QWidget* ouder, const QString& naam, const QString& tekst) {
    auto* b = new QPushButton(tekst, ouder);
    b->setObjectName(naam);
    return b;
}

// The program's own pictures, the ones the main window shows too.
QString programmaPlaatjes() {
    return ProgrammaDirectory() + QStringLiteral("/Plaatjes");
}

// Gives the day on which this source file was compiled, so it moves on only when this file is
// compiled again.
QString bouwDatum() {
    // The compiler writes English month names whatever the system language, hence the fixed
    // locale. A day below 10 arrives padded with an extra space, as in "Mar  5"; simplified()
    // reduces that to one space, which the single "d" in the pattern can read.
    const QDate d = QLocale(QLocale::English)
                        .toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    // If the text cannot be parsed, the compiler's own text is shown as it is, so the panel is
    // never left without a date.
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString::fromLatin1(__DATE__);
}

QPixmap tekenLogo(const QString& tekst, QSize maat, QColor kleur) {
    QPixmap beeld(maat);
    // A new pixmap has undefined contents, so the fill must come before any drawing.
    beeld.fill(kleur);
    QPainter p(&beeld);
    p.setPen(QColor(255, 255, 255));
    // A one-pixel outline extends one pixel beyond the given width and height; without the -1 the
    // right and bottom edges would fall outside the picture.
    p.drawRect(0, 0, maat.width() - 1, maat.height() - 1);
    QFont f = p.font();
    f.setBold(true);
    // The letters follow the height but never drop below 9 pixels: a height of 60 gives 12, 50
    // gives 10 and 30 gives 9 instead of 6.
    f.setPixelSize(std::max(9, maat.height() / 5));
    p.setFont(f);
    // The text keeps 4 pixels from the sides and 2 from top and bottom, clear of the frame; long
    // names wrap at word boundaries.
    p.drawText(beeld.rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, tekst);
    return beeld;
}

// Draws the main window's background when no picture file is usable. The gradient runs from the
// top left to the bottom right corner and covers the whole pixmap, so no separate fill is needed.
QPixmap tekenAchtergrond(QSize maat) {
    QPixmap beeld(maat);
    QPainter p(&beeld);
    QLinearGradient verloop(0, 0, maat.width(), maat.height());
    verloop.setColorAt(0, QColor(29, 163, 226));
    verloop.setColorAt(1, QColor(32, 87, 128));
    p.fillRect(beeld.rect(), verloop);
    p.setPen(QColor(255, 255, 255, 90));
    QFont f = p.font();
    f.setBold(true);
    // Integer division: the height of 686 used by TImagesForm gives letters of 57 pixels. A height
    // below 12 would give 0, which is not a valid pixel size.
    f.setPixelSize(maat.height() / 12);
    p.setFont(f);
    // In the empty middle, between the shortcut buttons and the logos.
    p.drawText(beeld.rect().adjusted(300, 0, -220, 0), Qt::AlignCenter, QStringLiteral("ZOV Kassa"));
    return beeld;
}

// Returns string literals, so the caller may keep the pointer and has nothing to free.
const char* stateNaam(pel::db::DataSetState s) {
    switch (s) {
    case pel::db::DataSetState::Inactive:
        return "dsInactive";
    case pel::db::DataSetState::Browse:
        return "dsBrowse";
    case pel::db::DataSetState::Edit:
        return "dsEdit";
    case pel::db::DataSetState::Insert:
        return "dsInsert";
    // Leaves the switch to share the final return, so the function also has a result for a value
    // outside the listed states. Without a default label a compiler can warn when a new state is
    // added to the enumeration.
    case pel::db::DataSetState::SetKey:
        break;
    }
    return "dsSetKey";
}

} // namespace

// Reads the file anew on each call and keeps nothing. Each entry has its own default, so a file
// that sets one of them still gets the other two.
TMakerGegevens MakerGegevens(const QString& kassaIni) {
    const pel::sys::IniFile ini(kassaIni);
    const QString s = QStringLiteral("LOGOS");
    // The values are matched to the structure by position: web site, mail address, telephone.
    // Reordering the fields of TMakerGegevens without changing this list would swap them silently,
    // since all three are strings. Trimming comes after the default has been chosen.
    return {
        ini.readString(s, QStringLiteral("WEBSITE"), QStringLiteral("https://www.pelmora.example")).trimmed(),
        ini.readString(s, QStringLiteral("EMAIL"), QStringLiteral("helpdesk@pelmora.example")).trimmed(),
        ini.readString(s, QStringLiteral("TELEFOON"), QStringLiteral("0000 - 000 000")).trimmed()};
}

// --- TVoortgangForm -------------------------------------------------------------------------------

TVoortgangForm::TVoortgangForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("VoortgangForm"));
    setWindowTitle(QStringLiteral("Aanmaken nieuw bedrijf"));
    // setWindowFlags replaces the complete set of flags, so staying on top has to be combined with
    // the others in this one call.
    setWindowFlags(zonderIcoontjes | Qt::WindowStaysOnTopHint);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    // The stretch takes the spare height and keeps the bar at the bottom of the window.
    layout->addStretch(1);
    layout->addWidget(ProgressBar1);
    resize(400, 60);
    // Centring follows resize, so that it starts from the final size.
    centreer(*this);
    ensureCreated();
}

// Use this at the start of a job; InitProgress alone restarts the bar for a following phase under
// the same title.
void TVoortgangForm::InitForm(const QString& titel, int maximum) {
    setWindowTitle(titel);
    InitProgress(maximum);
}

// Sets the range before the value, so that 0 is judged against the new range. A maximum of 0 makes
// Qt show a moving busy indicator instead of a share of the work, and IncProgress then leaves the
// value at 0.
void TVoortgangForm::InitProgress(int maximum) {
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
}

void TVoortgangForm::IncProgress() {
    // With a maximum of 3, four calls after InitProgress give 1, 2, 3 and 3, so a caller that
    // counted its steps too low does no harm.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void TVoortgangForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// --- TCopyrightsForm ------------------------------------------------------------------------------

TCopyrightsForm::TCopyrightsForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("CopyrightsForm"));
    setWindowTitle(QStringLiteral("Copyrights"));
    setWindowFlags(zonderIcoontjes);
    ZovImage = new QLabel(this);
    ZovImage->setObjectName(QStringLiteral("ZovImage"));
    // The temporary holder lives until the end of this statement, and ZovLogo() returns a
    // reference into it. That is enough because the label takes its own copy of the pixmap;
    // storing the reference for later use would leave it dangling.
    ZovImage->setPixmap(TImagesForm(programmaPlaatjes()).ZovLogo().Beeld);
    DatumPanel = new QLabel(QStringLiteral("Versie van ") + bouwDatum(), this);
    DatumPanel->setObjectName(QStringLiteral("DatumPanel"));
    DatumPanel->setFrameShape(QFrame::Panel);
    DatumPanel->setFrameShadow(QFrame::Sunken);
    DatumPanel->setAlignment(Qt::AlignCenter);
    CopyrightMemo = new QPlainTextEdit(this);
    CopyrightMemo->setObjectName(QStringLiteral("CopyrightMemo"));
    CopyrightMemo->setReadOnly(true);
    CopyrightMemo->setPlainText(QStringLiteral(
        "ZOV Kassa module\n\n"
        "Alle rechten voorbehouden. Niets uit dit programma of de bijbehorende documentatie mag worden "
        "verveelvoudigd, opgeslagen of openbaar gemaakt zonder voorafgaande schriftelijke toestemming "
        "van de maker.\n\n"
        "Het programma maakt gebruik van Qt, SQLite, libjpeg, libsodium, libcurl en shapelib, elk onder "
        "de eigen licentie van die bibliotheek."));
    AkkoordBitBtn = knop(this, QStringLiteral("AkkoordBitBtn"), QStringLiteral("&Akkoord"));
    auto* boven = new QHBoxLayout;
    boven->addWidget(ZovImage);
    // The stretch factor gives the date panel all the width that the logo does not need.
    boven->addWidget(DatumPanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boven);
    layout->addWidget(CopyrightMemo, 1);
    layout->addWidget(AkkoordBitBtn, 0, Qt::AlignRight);
    resize(460, 340);
    centreer(*this);
    connect(AkkoordBitBtn, &QPushButton::clicked, this, &TCopyrightsForm::AkkoordBitBtnClick);
    ensureCreated();
}

void TCopyrightsForm::AkkoordBitBtnClick() {
    Close();
}

// Both the button and any other way of closing come through here; hiding leaves the object to its
// owner, who can show it again.
void TCopyrightsForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// --- TTelefoonnummersForm -------------------------------------------------------------------------

TTelefoonnummersForm::TTelefoonnummersForm(const TMakerGegevens& maker, QWidget* parent)
    : pel::ui::Form(parent), FMaker(maker) {
    setObjectName(QStringLiteral("TelefoonnummersForm"));
    setWindowTitle(QStringLiteral("Belangrijke telefoonnummers"));
    KopLabel = new QLabel(QStringLiteral("Zo kunt u ons bereiken:"), this);
    KopLabel->setObjectName(QStringLiteral("KopLabel"));
    QFont kop = KopLabel->font();
    kop.setBold(true);
    kop.setPointSize(kop.pointSize() + 2);
    KopLabel->setFont(kop);

    auto* groepen = new QFormLayout;
    const QString tel = FMaker.Telefoon;
    const QString mail = FMaker.EMail;
    groepen->addRow(QStringLiteral("Algemeen:"), new QLabel(QStringLiteral("tel. %1").arg(tel), this));
    // Both places marked %1 receive the same address, once as the target and once as the visible
    // text. It comes from the settings file and is escaped, so that a quote or an ampersand in it
    // cannot break the markup.
    WebAlgemeenLabel =
        new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(FMaker.Web.toHtmlEscaped()), this);
    WebAlgemeenLabel->setObjectName(QStringLiteral("WebAlgemeenLabel"));
    WebAlgemeenLabel->setTextFormat(Qt::RichText);
    // A label does not open links by itself unless told to; it reports the click, and the handler
    // opens the address.
    connect(WebAlgemeenLabel, &QLabel::linkActivated, this, [this] { WebAlgemeenLabelClick(); });
    // An empty row label places the field under the previous one, as part of the same group.
    groepen->addRow(QString(), WebAlgemeenLabel);
    // The departments share one telephone number and differ in the key to press after the call is
    // answered.
    groepen->addRow(QStringLiteral("Administratief:"),
                    new QLabel(QStringLiteral("tel. %1, toets 2").arg(tel), this));
    // Only the part after the @ is taken from the configured address, so the administration
    // address follows the helpdesk's domain: "name@domain" becomes "administratie@domain".
    groepen->addRow(QString(),
                    new QLabel(QStringLiteral("administratie@") + mail.section(QLatin1Char('@'), 1), this));
    groepen->addRow(QStringLiteral("Helpdesk:"),
                    new QLabel(QStringLiteral("tel. %1, toets 1").arg(tel), this));
    groepen->addRow(QString(), new QLabel(mail, this));

    OnderwerpenMemo = new QPlainTextEdit(this);
    OnderwerpenMemo->setObjectName(QStringLiteral("OnderwerpenMemo"));
    OnderwerpenMemo->setReadOnly(true);
    OnderwerpenMemo->setPlainText(
        QStringLiteral("Algemeen: nieuwe modules, uitbreiding van kassa's en weegschalen\n"
                       "Administratief: facturen, onderhoudscontracten, adreswijzigingen\n"
                       "Helpdesk: storingen, vragen over het programma, het inlezen en verzenden"));
    AfsluitenBitBtn = knop(this, QStringLiteral("AfsluitenBitBtn"), QStringLiteral("&Afsluiten"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KopLabel);
    layout->addLayout(groepen);
    layout->addWidget(OnderwerpenMemo, 1);
    layout->addWidget(AfsluitenBitBtn, 0, Qt::AlignRight);
    resize(460, 380);
    centreer(*this);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TTelefoonnummersForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TTelefoonnummersForm::AfsluitenBitBtnClick() {
    Close();
}

// Uses the stored address, not the link text from the label, because that text was escaped for
// HTML.
void TTelefoonnummersForm::WebAlgemeenLabelClick() {
    pel::sys::openWithDesktop(FMaker.Web);
}

void TTelefoonnummersForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// --- TImagesForm ----------------------------------------------------------------------------------

TImagesForm::TImagesForm(const QString& plaatjesMap, QWidget* parent)
    : pel::ui::Form(parent), FMap(plaatjesMap) {
    // FMap is already set by the initialiser list and FFouten exists as an empty list, which laad
    // relies on from its first call below.
    setObjectName(QStringLiteral("ImagesForm"));
    setWindowTitle(QStringLiteral("Images"));
    const QSize logo(150, 50);
    // The web address stays empty, which marks this logo as one that cannot be clicked.
    FZov = {
        QStringLiteral("ZovLogo"), QStringLiteral("ZOV Kassa"), QString(),
        laad(QStringLiteral("ZovLogo"), QStringLiteral("ZOV Kassa"), QSize(120, 60), QColor(32, 87, 128))};
    // The organisations per trade kind: bakers, butchers, greengrocers, fishmongers. Their names
    // and addresses are this installation's own examples.
    const struct {
        const char* soort;
        const char* naam;
        const char* hint;
        const char* web;
        QColor kleur;
    } organisaties[] = {
        {"G", "G1Logo", "Vakvereniging Groente en Fruit", "https://groente.example", QColor(46, 139, 87)},
        {"G", "G2Logo", "Kenniscentrum Verse Producten", "https://vers.example", QColor(85, 107, 47)},
        {"K", "K1Logo", "Vakvereniging Kaas", "https://kaas.example", QColor(218, 165, 32)},
        {"B", "B1Logo", "Vakvereniging Bakkers", "https://bakkers.example", QColor(160, 82, 45)},
        {"B", "B2Logo", "Kenniscentrum Brood en Banket", "https://brood.example", QColor(139, 69, 19)},
        {"V", "V1Logo", "Vakvereniging Vis", "https://vis.example", QColor(25, 25, 112)},
    };
    // The first logo of a trade kind creates its list, and later ones are added behind it, so the
    // table order is the display order: "B" gives B1Logo and then B2Logo. A new organisation needs
    // just a row in the table.
    for (const auto& o : organisaties) {
        const QString naam = QString::fromLatin1(o.naam);
        const QString hint = QString::fromUtf8(o.hint);
        FPerSoort[QString::fromLatin1(o.soort)].push_back(
            {naam, hint, QString::fromLatin1(o.web), laad(naam, hint, logo, o.kleur)});
    }
    FAchtergrond = QPixmap();
    // An empty folder must skip the search, because QDir reads an empty path as the current
    // directory and would pick up pictures from there.
    if (!FMap.isEmpty())
        for (const QString& ext : {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".png")}) {
            // The extensions are tried in the listed order and the first file that exists decides.
            // When both a .jpg and a .png are present, the .png is not looked at, even if the .jpg
            // cannot be read.
            const QString pad = QDir(FMap).filePath(QStringLiteral("Achtergrond") + ext);
            if (!QFileInfo::exists(pad))
                continue;
            // A null image means that loading failed; the reason is kept for Fouten() and the
            // background stays null, which leads to the drawn one below.
            const auto d = pel::image::loadPicture(pad);
            if (d.image.isNull())
                FFouten << d.error;
            else
                FAchtergrond = QPixmap::fromImage(d.image);
            break;
        }
    // The size applies to the drawn background only; a picture from a file keeps its own
    // dimensions, whereas laad scales the logos.
    if (FAchtergrond.isNull())
        FAchtergrond = tekenAchtergrond(QSize(1021, 686));
    ensureCreated();
}

QPixmap TImagesForm::laad(const QString& naam, const QString& tekst, QSize maat, QColor kleur) {
    if (!FMap.isEmpty()) {
        const QDir map(FMap);
        for (const QString& ext : {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".png")}) {
            const QString pad = map.filePath(naam + ext);
            if (!QFileInfo::exists(pad))
                continue;
            const auto d = pel::image::loadPicture(pad);
            if (!d.image.isNull())
                return QPixmap::fromImage(
                    d.image.scaled(maat, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // The failure is recorded twice, in the list for the caller and in the program's log.
            // The search then stops, without trying the remaining extensions.
            FFouten << d.error;
            qWarning("%s", qPrintable(d.error));
            break;
        }
    }
    return tekenLogo(tekst, maat, kleur);
}

// value() returns an empty list for an unknown kind and adds nothing to the map. The caller
// receives a copy, which stays valid after this holder is gone.
std::vector<TLogo> TImagesForm::LogosVoor(const QString& winkelSoort) const {
    return FPerSoort.value(winkelSoort);
}

// --- TInfoForm ------------------------------------------------------------------------------------

TInfoForm::TInfoForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Info"));
    // A named local keeps the holder alive through the constructor; the label below copies the
    // pixmap before it disappears.
    const TImagesForm plaatjes{programmaPlaatjes()};
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // This logo is always drawn; no picture file is looked up for it.
    Image1->setPixmap(tekenLogo(QStringLiteral("Ruvo"), QSize(120, 60), QColor(29, 163, 226)));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(plaatjes.ZovLogo().Beeld);
    AkkoordBitBtn = knop(this, QStringLiteral("AkkoordBitBtn"), QStringLiteral("&Akkoord"));
    auto* rij = new QHBoxLayout;
    rij->addWidget(Image1);
    rij->addWidget(Image2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rij);
    layout->addWidget(AkkoordBitBtn, 0, Qt::AlignRight);
    connect(AkkoordBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    ensureCreated();
}

void TInfoForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// --- TSysMonForm ----------------------------------------------------------------------------------

TSysMonForm::TSysMonForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("SysMonForm"));
    setWindowTitle(QStringLiteral("Systeem monitor"));
    // Adds to the flags the window already has, where the progress window replaces them.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    MainMenu1 = new QMenuBar(this);
    QMenu* instellen = MainMenu1->addMenu(QStringLiteral("Refresh setting"));
    instellen->addAction(QStringLiteral("Manual"), this, &TSysMonForm::Manual1Click);
    // The action is kept in a member because its tick has to follow the timer; Manual1Click and
    // Automatic1Click set it explicitly.
    AutomaticMI = instellen->addAction(QStringLiteral("Automatic"), this, &TSysMonForm::Automatic1Click);
    AutomaticMI->setCheckable(true);
    instellen->addAction(QStringLiteral("Rate"), this, &TSysMonForm::Rate1Click);
    instellen->addAction(QStringLiteral("Refresh"), this, &TSysMonForm::Ververs);
    QMenu* mappen = MainMenu1->addMenu(QStringLiteral("Dirs"));
    mappen->addAction(QStringLiteral("Database dir"), this, &TSysMonForm::Netdir1Click);
    mappen->addAction(QStringLiteral("Net dir"), this, &TSysMonForm::Netdir2Click);
    QMenu* tonen = MainMenu1->addMenu(QStringLiteral("Show"));
    // Makes one ticked item in the Show menu. The initial state is set in code and does not run
    // the slot. Capturing by reference is fine because the lambda is used only within this
    // constructor.
    const auto vink = [&](const QString& tekst, void (TSysMonForm::*slot)(), bool aan) {
        QAction* a = tonen->addAction(tekst, this, slot);
        a->setCheckable(true);
        a->setChecked(aan);
        return a;
    };
    ActiveMI = vink(QStringLiteral("Active"), &TSysMonForm::Active1Click, true);
    StateMI = vink(QStringLiteral("State"), &TSysMonForm::State1Click, true);
    OwnerMI = vink(QStringLiteral("Owner"), &TSysMonForm::Owner1Click, true);
    DatabasesMI = vink(QStringLiteral("Databases"), &TSysMonForm::Databases1Click, true);
    // Off at the start: this section walks through all windows of the program and can make the
    // list long.
    ComponentsMI = vink(QStringLiteral("Components"), &TSysMonForm::Components1Click, false);

    // The fields only display; their text is set by Ververs.
    const auto veld = [this](const QString& naam) {
        auto* e = new QLineEdit(this);
        e->setObjectName(naam);
        e->setReadOnly(true);
        return e;
    };
    LockEdit = veld(QStringLiteral("LockEdit"));
    LevendEdit = veld(QStringLiteral("LevendEdit"));
    PrivateEdit = veld(QStringLiteral("PrivateEdit"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The timer gets its interval of half a second here but is not started, so the window begins
    // in manual mode, in line with the unticked Automatic item.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TSysMonForm::Timer1Timer);

    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("PELMORA.LCK"), LockEdit);
    velden->addRow(QStringLiteral("Processen"), LevendEdit);
    velden->addRow(QStringLiteral("Privémap"), PrivateEdit);
    auto* layout = new QVBoxLayout(this);
    // As the layout's menu bar it stays at the top, outside the margins and the stretching of the
    // other rows.
    layout->setMenuBar(MainMenu1);
    layout->addLayout(velden);
    layout->addWidget(Memo1, 1);
    resize(420, 420);
    ensureCreated();
}

// Uses the data module's session when that module exists, otherwise the default session, so the
// monitor can also be opened before the module is there.
void TSysMonForm::FormCreate() {
    pel::db::Session& sessie =
        HoofdDataModule ? HoofdDataModule->RuvoSession : pel::db::Session::defaultSession();
    PrivateDir = sessie.privateDir();
    // Without a network folder the private folder serves for both. NetDir can therefore be empty
    // at this point only when both are, a case that Ververs tests for.
    NetDir = sessie.netFileDir().isEmpty() ? PrivateDir : sessie.netFileDir();
}

// The timer keeps running while the window is hidden; only the work of reading folders and tables
// is skipped.
void TSysMonForm::Timer1Timer() {
    if (isVisible())
        Ververs();
}

void TSysMonForm::Ververs() {
    // An empty NetDir would make this a path relative to the current directory, so the conditions
    // below test for it before they trust any result.
    const QFileInfo lck(QDir(NetDir).filePath(QStringLiteral("PELMORA.LCK")));
    // Shows the size in bytes; a file that is missing, unreadable or really a folder gives "Fout".
    LockEdit->setText(!NetDir.isEmpty() && lck.isFile() && lck.isReadable() ? QString::number(lck.size())
                                                                            : QStringLiteral("Fout"));
    const QDir net(NetDir);
    // Counts files by name and does not open them. An existing folder without such files shows 0,
    // while a missing folder shows "Fout", so the two can be told apart.
    LevendEdit->setText(
        !NetDir.isEmpty() && net.exists()
            ? QString::number(net.entryList({QStringLiteral("PELMORA-*.LIV")}, QDir::Files).size())
            : QStringLiteral("Fout"));
    PrivateEdit->setText(PrivateDir);

    // The report is collected line by line and put into the memo once at the end; each tick
    // selects what goes into it.
    QStringList regels;
    if (DatabasesMI->isChecked()) {
        regels << QStringLiteral("Databases");
        // Without a data module only the heading appears.
        if (HoofdDataModule) {
            for (const pel::db::Database* db : HoofdDataModule->RuvoSession.databases())
                regels << QStringLiteral("  ") +
                              (db->aliasName().isEmpty() ? db->databaseName() : db->aliasName());
            // The tables are listed by hand with their names, and all are handled through their
            // common base type. A table added to the data module appears here only after a row is
            // added.
            const std::pair<const char*, const pel::db::DataSet*> tabellen[] = {
                {"BedrijfsKonstantenTabel", &HoofdDataModule->BedrijfsKonstantenTabel},
                {"ArtikelTabel", &HoofdDataModule->ArtikelTabel},
                {"ArtikelGroepenTabel", &HoofdDataModule->ArtikelGroepenTabel},
                {"ProduktieGroepenTabel", &HoofdDataModule->ProduktieGroepenTabel},
                {"KassaGroepenTable", &HoofdDataModule->KassaGroepenTable},
                {"BtwTable", &HoofdDataModule->BtwTable},
                {"SysteemTable", &HoofdDataModule->SysteemTable},
            };
            for (const auto& [naam, tabel] : tabellen) {
                // With the three options ticked, an open table reads for example "BtwTable :
                // -Active -dsBrowse -HoofdDataModule"; each part brings its own leading space and
                // dash.
                QString r = QStringLiteral("    ") + QString::fromLatin1(naam) + QStringLiteral(" : ");
                if (ActiveMI->isChecked())
                    r += tabel->active() ? QStringLiteral(" -Active") : QStringLiteral(" -Inactive");
                if (StateMI->isChecked())
                    r += QStringLiteral(" -") + QString::fromLatin1(stateNaam(tabel->state()));
                // Fixed text, since every table in this list is a member of the data module.
                if (OwnerMI->isChecked())
                    r += QStringLiteral(" -HoofdDataModule");
                regels << r;
            }
        }
    }
    if (ComponentsMI->isChecked()) {
        regels << QStringLiteral("Components");
        // Includes hidden windows and this monitor itself.
        for (const QWidget* venster : QApplication::topLevelWidgets()) {
            regels << QStringLiteral("Form: ") + venster->objectName();
            for (const QObject* kind : venster->children()) {
                // A child without a name is skipped together with everything beneath it, even when
                // something there does have a name. The listing goes two levels deep and no
                // further.
                if (kind->objectName().isEmpty())
                    continue;
                regels << QStringLiteral("  ") + kind->objectName();
                for (const QObject* kleinkind : kind->children())
                    if (!kleinkind->objectName().isEmpty())
                        regels << QStringLiteral("    ") + kleinkind->objectName();
            }
        }
    }
    Memo1->setPlainText(regels.join(QLatin1Char('\n')));
}

// Stops the repeated refreshing; the last report stays on screen.
void TSysMonForm::Manual1Click() {
    Timer1->stop();
    AutomaticMI->setChecked(false);
}

void TSysMonForm::Automatic1Click() {
    Timer1->start();
    // Clicking a checkable item has already flipped its tick. Choosing Automatic while it is on
    // would thus clear the tick although the timer runs, and this line puts it back.
    AutomaticMI->setChecked(true);
}

// A new interval applies at once to a running timer; a stopped one keeps it for the next start.
void TSysMonForm::Rate1Click() {
    const auto waarde = pel::ui::dialogs().inputBox(QStringLiteral("Rate"), QStringLiteral("Value (ms):"),
                                                    QString::number(Timer1->interval()));
    bool ok = false;
    // Cancelling gives no value and leaves ok false, just as text such as "abc" does. "250" is
    // accepted, while "0" and "-5" fail the test below, because an interval of 0 would fire
    // without pause.
    const int ms = waarde ? waarde->trimmed().toInt(&ok) : 0;
    if (ok && ms > 0)
        Timer1->setInterval(ms);
}

// Changes only what the monitor shows from the next refresh on; the session keeps its own folder.
// An empty answer leaves the folder as it was.
void TSysMonForm::Netdir1Click() {
    const QString map = pel::ui::dialogs().folderName(QStringLiteral("Database dir"), PrivateDir);
    if (!map.isEmpty())
        PrivateDir = map;
}

// Both the lock file and the liveness files are looked up in this folder, so the choice affects
// two fields at once.
void TSysMonForm::Netdir2Click() {
    const QString map = pel::ui::dialogs().folderName(QStringLiteral("Net dir"), NetDir);
    if (!map.isEmpty())
        NetDir = map;
}

// These five slots have nothing to do: Qt flips the tick itself, and Ververs reads it at the next
// refresh, by menu or by timer. Until then the report stays unchanged.
void TSysMonForm::Active1Click() {}
void TSysMonForm::State1Click() {}
void TSysMonForm::Owner1Click() {}
void TSysMonForm::Databases1Click() {}
void TSysMonForm::Components1Click() {}
