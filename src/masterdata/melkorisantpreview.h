#pragma once
// "Rapportage": the program's own preview of the PLU lists. A report hands it its producer; the
// window shows itself at once (maximised, on top, without waiting for it to close) and takes the
// pages as the report lays them out, so that page 1 can be read while the rest is still being made.
// The status bar reads "Pagina N van M" (M the highest page so far) and shows the progress of the
// layout in its second panel.
#include "core/statusprogressbar.h"
#include "platform/report/pageview.h"
#include "platform/report/reportoutput.h"
#include "platform/widgets/form.h"

class QToolBar;
class QToolButton;

class TMelkorisantPreviewForm : public pel::ui::Form, private pel::report::LayoutObserver {
    Q_OBJECT
public:
    explicit TMelkorisantPreviewForm(QWidget* parent = nullptr);

    // Shows the window and lays the report out into it; returns once the report is produced
    // (the window stays open). An error of the report goes on to the caller.
    void Toon(pel::report::PreviewRequest verzoek);

    void FormClose(pel::ui::CloseAction& action) override;

    // Tool buttons.
    void HelePaginaClick();
    void HonderdProcentClick();
    void PaginaBreedteClick();
    void EersteClick();
    void VorigeClick();
    void VolgendeClick();
    void LaatsteClick();
    void SluitenClick();

    int HoogstePagina() const { return FHoogstePagina; }
    QString PaginaTekst() const;

    QToolBar* ToolBar;
    QToolButton* HelePaginaToolButton;
    QToolButton* HonderdProcentToolButton;
    QToolButton* PaginaBreedteToolButton;
    QToolButton* EersteToolButton;
    QToolButton* VorigeToolButton;
    QToolButton* VolgendeToolButton;
    QToolButton* LaatsteToolButton;
    QToolButton* SluitenToolButton;
    pel::report::PageView* QRPreview1;
    TStatusProgressBar* StatusBar1;

private:
    void pageFinished(const pel::report::PageSetup& setup, const pel::report::Page& page, int number) override;
    void progress(int percent) override;
    void ToonStatus();
    QToolButton* knop(const char* naam, const QString& tekst, const QString& hint);

    int FHoogstePagina = 0;
    bool FAangesloten = false; // the pages of the last report are shown (Sluiten detaches them)
    int FRun = 0;              // the report being laid out; a newer one or Sluiten ends its claim
};
