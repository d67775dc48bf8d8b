// Every master-data screen and search window fits an 800x600 screen (776x471 below the title bar
// and a panel), and no label or button text is cut. With PELMORA_SCHERMAFDRUKKEN set to a folder,
// each window is also saved there as a picture, to look at.
#include "masterdatafixture.h"

#include "masterdata/actieprijzen.h"
#include "masterdata/afdrukkenartikelen.h"
#include "masterdata/artikelonderhoud.h"
#include "masterdata/diversehulpprogrammas.h"
#include "masterdata/kassaonderhoud.h"
#include "masterdata/rasterschermen.h"
#include "masterdata/zoekveldonderhoud.h"
#include "masterdata/zoekvensters.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class Schermgrootte : public pel::test::StamgegevensTest {};

// Measures one window while it is shown. The checks do not stop the function, so one run reports
// all cut texts, and the picture is saved even when a check fails.
void bekijk(pel::ui::Form& scherm) {
    SCOPED_TRACE(scherm.objectName().toStdString());
    scherm.show();
    // Lets the layout settle first; before that the widths are not yet the ones a user sees.
    QApplication::processEvents();
    EXPECT_LE(scherm.width(), 776);
    EXPECT_LE(scherm.height(), 471);
    for (const auto* l : scherm.findChildren<QLabel*>()) {
        // A label that wraps is left out, because it may be narrower than its text without losing
        // any of it. Hidden and empty labels have nothing to cut.
        if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString() << ": the text is cut";
        }
    }
    for (const auto* b : scherm.findChildren<QAbstractButton*>()) {
        if (b->isVisible() && !b->text().isEmpty()) {
            // Buttons are held to their minimum hint, which is less strict than the preferred size
            // used for labels.
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString() << ": the text is cut";
        }
    }
    const QString map = qEnvironmentVariable("PELMORA_SCHERMAFDRUKKEN");
    if (!map.isEmpty()) {
        QDir().mkpath(map);
        // Must come before hide. The file is named after the window's object name, so a new run
        // replaces the earlier picture.
        scherm.grab().save(map + "/" + scherm.objectName() + ".png");
    }
    scherm.hide();
}

} // namespace

// Each form lives until the end of its own statement, so there is never more than one at a time. A
// new screen is covered only once it gets a line here.
TEST_F(Schermgrootte, ElkSchermPastOp800x600) {
    bekijk(*pel::ui::makeForm<TOnderhoudArtikelenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudKassaForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudActiePrijzenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudProduktieGroepenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudArtikelgroepenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudKassaGroepenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudAfrekenwijzenForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudBediendesForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudBtwKodesForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudLichtKrantForm>());
    bekijk(*pel::ui::makeForm<TOnderhoudAfdelingenForm>());
    bekijk(*pel::ui::makeForm<TAfdrukkenArtikelenForm>());
    bekijk(*pel::ui::makeForm<TDiverseHulpprogrammasForm>());
    bekijk(*pel::ui::makeForm<TZoekenArtikelForm>());
    bekijk(*pel::ui::makeForm<TZoekenArtikelOpTekstForm>());
    // The group search window is handed this table by its caller, so the table is opened first.
    module->ArtikelGroepenTabel.open();
    bekijk(*pel::ui::makeForm<TZoekenArtikelGroepForm>(nullptr, module->ArtikelGroepenTabel));
}
