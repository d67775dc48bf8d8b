/*
 * Previews a report in a modeless window that can be reused while the report is still being laid
 * out. Toon resets the view and hands the form itself to the producer as its observer; the
 * producer's calls to pageFinished and progress add pages and move the bar. Both of these run the
 * event loop, so button clicks, a close and even another Toon can arrive while an earlier Toon is
 * still on the stack. FRun and FAangesloten tell that earlier call, once its producer returns,
 * whether its result may still be shown. FHoogstePagina feeds the status text and limits the
 * paging buttons.
 */
#include "masterdata/melkorisantpreview.h"

#include "platform/widgets/formbuilder.h"

#include <QApplication>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TMelkorisantPreviewForm::TMelkorisantPreviewForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("MelkorisantPreviewForm"));
    setWindowTitle(QStringLiteral("Rapportage"));
    setWindowFlags(pel::ui::noBorderIcons); // a window of its owner, so it stays above it
    setModal(false);
    pel::ui::resizeWithinScreen(*this, QSize(900, 700));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->setContentsMargins(0, 0, 0, 0);
    hoofd->setSpacing(0);

    // The bar must exist before the first call of knop, which uses it as the parent and adds each
    // button to it. The order of the calls is the order on the screen.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    HelePaginaToolButton = knop("HelePaginaToolButton", QStringLiteral("Hele pagina"),
                                QStringLiteral("Hele pagina bekijken"));
    HonderdProcentToolButton = knop("HonderdProcentToolButton", QStringLiteral("100 %"), QStringLiteral("100 %"));
    PaginaBreedteToolButton = knop("PaginaBreedteToolButton", QStringLiteral("Breedte"),
                                   QStringLiteral("Beeldvullend in de breedte"));
    ToolBar->addSeparator();
    EersteToolButton = knop("EersteToolButton", QStringLiteral("|<"), QStringLiteral("Eerste bladzijde"));
    VorigeToolButton = knop("VorigeToolButton", QStringLiteral("<"), QStringLiteral("Vorige bladzijde"));
    VolgendeToolButton = knop("VolgendeToolButton", QStringLiteral(">"), QStringLiteral("Volgende bladzijde"));
    LaatsteToolButton = knop("LaatsteToolButton", QStringLiteral(">|"), QStringLiteral("Laatste bladzijde"));
    ToolBar->addSeparator();
    SluitenToolButton = knop("SluitenToolButton", QStringLiteral("&Sluiten"), QStringLiteral("Sluiten"));
    hoofd->addWidget(ToolBar);

    QRPreview1 = new pel::report::PageView(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    // Stretch 1 gives the view the height that the tool bar and the status bar leave over.
    hoofd->addWidget(QRPreview1, 1);

    StatusBar1 = new TStatusProgressBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(160);
    StatusBar1->addPanel(200);
    // Panels count from 0: ToonStatus writes its text in panel 0 and the bar sits in panel 1.
    StatusBar1->setProgressBarInPanel(1);
    StatusBar1->setProgressMin(0);
    // progress compares with this maximum, so a percentage can be passed on without scaling.
    StatusBar1->setProgressMax(100);
    StatusBar1->setProgressPosition(0);
    hoofd->addWidget(StatusBar1);

    connect(HelePaginaToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::HelePaginaClick);
    connect(HonderdProcentToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::HonderdProcentClick);
    connect(PaginaBreedteToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::PaginaBreedteClick);
    connect(EersteToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::EersteClick);
    connect(VorigeToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::VorigeClick);
    connect(VolgendeToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::VolgendeClick);
    connect(LaatsteToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::LaatsteClick);
    connect(SluitenToolButton, &QToolButton::clicked, this, &TMelkorisantPreviewForm::SluitenClick);
    // A page change reported by the view refreshes the page text, so the click handlers need not
    // do so themselves.
    connect(QRPreview1, &pel::report::PageView::pageChanged, this, [this] { ToonStatus(); });
    ensureCreated();
}

// Needs ToolBar to be set. The name must be Latin-1, as it is converted with fromLatin1.
QToolButton* TMelkorisantPreviewForm::knop(const char* naam, const QString& tekst, const QString& hint) {
    auto* k = new QToolButton(ToolBar);
    k->setObjectName(QString::fromLatin1(naam));
    k->setText(tekst);
    k->setToolTip(hint);
    ToolBar->addWidget(k);
    return k;
}

// Works by nesting: everything below the call of produce may run after other events have been
// handled, so it rechecks the state first.
void TMelkorisantPreviewForm::Toon(pel::report::PreviewRequest verzoek) {
    // The number is kept in a local to be compared after the layout. If run 1 is being laid out
    // and a click starts run 2, FRun is 2 when the first call resumes, and 1 no longer matches.
    const int run = ++FRun;
    FAangesloten = true;
    FHoogstePagina = 0;
    QRPreview1->clear();
    StatusBar1->setProgressPosition(0);
    ToonStatus();
    // A window that is already on the screen keeps its present size; it is just brought to the
    // front.
    if (!isVisible())
        showMaximized();
    raise();
    activateWindow();
    // Without a producer the pages are ready made and go straight to the view. The count is set
    // first, because a pageChanged during setPages makes ToonStatus read it.
    if (!verzoek.produce) {
        FHoogstePagina = verzoek.pages.pageCount();
        QRPreview1->setPages(verzoek.pages);
        return;
    }
    // Whatever ends the layout, the bar does not stay half full.
    const auto klaar = qScopeGuard([this] {
        // Runs when Toon is left, so after FHoogstePagina has its final value below, and also when
        // produce throws.
        StatusBar1->setProgressPosition(0);
        ToonStatus();
    });
    // The form is a LayoutObserver by private inheritance, so this conversion is possible inside
    // the class but not for its callers.
    pel::report::PageSet bladen = verzoek.produce(this);
    // The finished pages carry the page counts; a report that Sluiten or a newer one let go of is
    // not shown again.
    if (run == FRun && FAangesloten) {
        FHoogstePagina = bladen.pageCount();
        QRPreview1->replacePages(bladen);
    }
}

// Called by the producer for a page that is ready. After a close the layout itself runs on, but
// its pages are dropped here.
void TMelkorisantPreviewForm::pageFinished(const pel::report::PageSetup& setup, const pel::report::Page& page,
                                           int number) {
    if (!FAangesloten)
        return;
    QRPreview1->appendPage(setup, page);
    // The maximum keeps the count from falling: after page 3, a call with number 2 leaves it at 3.
    FHoogstePagina = std::max(FHoogstePagina, number);
    ToonStatus();
    // Let the window paint the page and the user page on while the rest is laid out.
    QApplication::processEvents();
}

// The end of the layout empties the bar: 99 is shown as 99, while 100 reaches the maximum and
// becomes 0.
void TMelkorisantPreviewForm::progress(int percent) {
    StatusBar1->setProgressPosition(percent >= StatusBar1->ProgressMax() ? 0 : percent);
    ToonStatus();
    QApplication::processEvents();
}

// Reads the view and the count at the moment of the call; directly after a clear the total is 0.
QString TMelkorisantPreviewForm::PaginaTekst() const {
    return QStringLiteral("Pagina %1 van %2").arg(QRPreview1->currentPage()).arg(FHoogstePagina);
}

void TMelkorisantPreviewForm::ToonStatus() {
    StatusBar1->setPanelText(0, PaginaTekst());
}

void TMelkorisantPreviewForm::HelePaginaClick() {
    QRPreview1->zoomWholePage();
}

void TMelkorisantPreviewForm::HonderdProcentClick() {
    QRPreview1->zoom100();
}

void TMelkorisantPreviewForm::PaginaBreedteClick() {
    QRPreview1->zoomPageWidth();
}

void TMelkorisantPreviewForm::EersteClick() {
    QRPreview1->showPage(1);
}

void TMelkorisantPreviewForm::VorigeClick() {
    if (QRPreview1->currentPage() > 1)
        QRPreview1->showPage(QRPreview1->currentPage() - 1);
}

// The limit is the highest page received so far, so during the layout this button stops at page 3
// until page 4 has come in.
void TMelkorisantPreviewForm::VolgendeClick() {
    if (QRPreview1->currentPage() < FHoogstePagina)
        QRPreview1->showPage(QRPreview1->currentPage() + 1);
}

// While the layout runs this is the last page so far, not the last of the finished report.
void TMelkorisantPreviewForm::LaatsteClick() {
    QRPreview1->showPage(FHoogstePagina);
}

void TMelkorisantPreviewForm::SluitenClick() {
    Close();
}

// Clearing FAangesloten makes pageFinished ignore later pages and keeps a Toon still on the stack
// from putting its result back.
void TMelkorisantPreviewForm::FormClose(pel::ui::CloseAction& action) {
    // The window stays for the next report; the pages go.
    FAangesloten = false;
    FHoogstePagina = 0;
    QRPreview1->clear();
    // Hiding keeps the object alive. That matters when the close arrives through processEvents,
    // since the interrupted Toon goes on using its members afterwards.
    action = pel::ui::CloseAction::caHide;
}
