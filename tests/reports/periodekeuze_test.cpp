// The period a report window runs is the one its block shows, however it was chosen: the turnover
// overviews and the turnover analysis driven with the mouse as a user drives them (a radio
// button clicked, the fields typed in, "Beeldscherm" or "Printer" clicked), for each kind of
// period, with the week fields on another week so that a run of the wrong kind shows. Also the
// preview's caption names the kind, and the focus after a refused year and an Escape from a
// refused date do what the block promises.
#include "omzetvenster.h"

#include "reports/omzetanalyse.h"

namespace {

using namespace omzetvenster;

struct Keuze {
    const char* naam;
    // Chooses the kind with the mouse and types its fields.
    std::function<void(PeriodeSelectie&)> kies;
    const char* titel;   // the report's title after "Omzet per plu per" / "Omzetanalyse per"
    const char* periode; // the period line
    QStringList kodes;   // the PLUs the report lists
};

// Clicks a field as a user does and types over its whole text.
void typIn(QWidget* veld, const char* tekst) {
    QTest::mouseClick(veld, Qt::LeftButton);
    QCoreApplication::processEvents(); // entering selects the whole text once the click has settled
    QTest::keyClicks(veld, QString::fromLatin1(tekst));
}

const std::vector<Keuze>& keuzes() {
    static const std::vector<Keuze> k = {
        {"Jaar",
         [](PeriodeSelectie& p) {
             QTest::mouseClick(p.WeekRadioButton, Qt::LeftButton);
             QTest::keyClicks(p.WeeknrEdit, "11"); // the click selected the week's text
         },
         "week", "Week : 11", {"1001", "1002", "1003", "1004", "1005", "9999"}},
        {"Datum",
         [](PeriodeSelectie& p) {
             QTest::mouseClick(p.DatumRadioButton, Qt::LeftButton);
             QCoreApplication::processEvents();
             QTest::keyClicks(p.DatumEdit, "13032024");
         },
         "datum", "Datum : 13-03-2024", {"1001", "1003", "1004", "1005"}},
        {"Van",
         [](PeriodeSelectie& p) {
             QTest::mouseClick(p.DatumSelectieRadioButton, Qt::LeftButton);
             QCoreApplication::processEvents();
             QTest::keyClicks(p.VanDatumEdit, "12032024");
             typIn(p.TotEnMetDatumEdit, "18032024");
         },
         "periode", "Vanaf : 12-03-2024 t/m 18-03-2024", {"1001", "1002", "1003", "1004", "1005"}},
    };
    return k;
}

class PeriodeKeuze : public OmzetVenster {
protected:
    void TearDown() override {
        analyse_.reset();
        OmzetVenster::TearDown();
    }
    TOmzetAnalyseForm& analyse() {
        if (!analyse_)
            analyse_ = pel::ui::makeForm<TOmzetAnalyseForm>();
        return *analyse_;
    }
    static void toon(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The week fields on week 12, the one of the fixture's 18-03-2024 only.
    static void weekVeldenOp12(PeriodeSelectie& p) {
        p.JaarEdit->setText("2024");
        p.WeeknrEdit->setText("12");
    }
    // The pages of the last preview or print since `voor` previews and prints.
    struct Run {
        QString caption;
        PageSet paginas;
    };
    Run laatste(size_t previewsVoor, size_t printsVoor) const {
        if (uitvoer->previews.size() > previewsVoor)
            return {uitvoer->previews.back().caption, uitvoer->previews.back().pages};
        if (uitvoer->prints.size() > printsVoor)
            return {uitvoer->prints.back().title, uitvoer->prints.back()};
        return {};
    }
    std::unique_ptr<TOmzetAnalyseForm> analyse_;
};

TEST_F(PeriodeKeuze, TheTurnoverOverviewsRunTheKindChosenWithTheMouse) {
    auto& v = venster();
    toon(v);
    QTest::mouseClick(v.PluCheckBox, Qt::LeftButton, {}, QPoint(8, v.PluCheckBox->height() / 2));
    ASSERT_TRUE(v.PluCheckBox->isChecked());
    for (const Keuze& k : keuzes())
        for (QPushButton* knop : {v.BeeldschermBitBtn, v.PrinterBitBtn}) {
            SCOPED_TRACE(std::string(k.naam) + " " + knop->objectName().toStdString());
            weekVeldenOp12(*v.Periode);
            k.kies(*v.Periode);
            const PeriodeSoort gekozen = v.Periode->Soort();
            const size_t previews = uitvoer->previews.size(), prints = uitvoer->prints.size();
            QTest::mouseClick(knop, Qt::LeftButton);
            const Run run = laatste(previews, prints);
            const QString titel = QStringLiteral("Omzet per plu per ") + k.titel;
            EXPECT_EQ(run.caption, titel);
            ASSERT_FALSE(run.paginas.pages.empty());
            EXPECT_EQ(item(run.paginas, "TitelLabel"), titel);
            EXPECT_EQ(item(run.paginas, "PeriodeLabel"), k.periode);
            EXPECT_EQ(kolom(run.paginas, "KodeQRLabel"), k.kodes);
            EXPECT_EQ(v.Periode->Soort(), gekozen) << "the block still shows the kind that ran";
        }
}

TEST_F(PeriodeKeuze, TheTurnoverAnalysisRunsTheKindChosenWithTheMouse) {
    auto& v = analyse();
    toon(v);
    for (const Keuze& k : keuzes())
        for (QPushButton* knop : {v.BeeldschermBitBtn, v.PrinterBitBtn}) {
            SCOPED_TRACE(std::string(k.naam) + " " + knop->objectName().toStdString());
            weekVeldenOp12(*v.Periode);
            k.kies(*v.Periode);
            const PeriodeSoort gekozen = v.Periode->Soort();
            const size_t previews = uitvoer->previews.size(), prints = uitvoer->prints.size();
            QTest::mouseClick(knop, Qt::LeftButton);
            const Run run = laatste(previews, prints);
            const QString titel = QStringLiteral("Omzetanalyse per ") + k.titel;
            EXPECT_EQ(run.caption, titel);
            ASSERT_FALSE(run.paginas.pages.empty());
            EXPECT_EQ(item(run.paginas, "TitelLabel"), titel);
            EXPECT_EQ(item(run.paginas, "PeriodeLabel"), k.periode);
            // The analysis ranks its PLUs: the same ones, in the order of their turnover.
            QStringList kodes = kolom(run.paginas, "KodeQRLabel");
            kodes.sort();
            EXPECT_EQ(kodes, k.kodes);
            EXPECT_EQ(v.Periode->Soort(), gekozen) << "the block still shows the kind that ran";
        }
}

// After "Jaar invullen a.u.b. !" the focus is in the year field, also once the window is active
// again after the message (a later activation puts it in the ticked kind's field again); Escape
// from a field with a refused date closes the window without a second "Datum niet juist".
TEST_F(PeriodeKeuze, TheFocusAfterARefusedYearAndEscapeFromARefusedDate) {
    // The window becomes active again (after the message box, or a preview).
    const auto weerActief = [](TOmzettenForm& w) { w.FormActivate(); };
    auto& v = venster();
    toon(v);
    QTest::mouseClick(v.PluCheckBox, Qt::LeftButton, {}, QPoint(8, v.PluCheckBox->height() / 2));
    auto* p = v.Periode;
    QTest::mouseClick(p->WeekRadioButton, Qt::LeftButton);
    p->JaarEdit->setText("");
    {
        ScriptedDialogs dozen;
        dozen.expectMessage(PeriodeSelectie::kJaarInvullen);
        QTest::mouseClick(v.BeeldschermBitBtn, Qt::LeftButton);
        dozen.verify();
    }
    weerActief(v); // the message box had the activation
    EXPECT_EQ(QApplication::focusWidget(), p->JaarEdit);
    weerActief(v);
    EXPECT_EQ(QApplication::focusWidget(), p->WeeknrEdit);

    for (const char* naam : {"DatumEdit", "TotEnMetDatumEdit"}) {
        SCOPED_TRACE(naam);
        QPointer<TOmzettenForm> w = pel::ui::makeForm<TOmzettenForm>().release();
        toon(*w);
        auto* veld = w->findChild<pel::ui::DateEdit*>(naam);
        ASSERT_TRUE(veld);
        ScriptedDialogs dozen;
        dozen.expectError(kDatumNietJuist);
        typIn(veld, "3102");
        QTest::mouseClick(w->PluCheckBox, Qt::LeftButton, {}, QPoint(8, w->PluCheckBox->height() / 2)); // refused
        dozen.verify();
        ASSERT_EQ(QApplication::focusWidget(), veld);
        QTest::keyClick(veld, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "closed and freed";
        EXPECT_EQ(dozen.shown().size(), 1) << "no second \"Datum niet juist\": " << dozen.shown().join("; ").toStdString();
        delete w.data();
    }
}

} // namespace
