// Screen tests of the own controls: coloured button, aligned edit, version reader, progress status bar.
#include "core/alignedit.h"
#include "core/colorbtn.h"
#include "core/statusprogressbar.h"
#include "core/versioninfo.h"
#include "platform/widgets/eventhooks.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        // False passes the event on to the widget, so counting does not keep it from painting.
        return false;
    }
};

void toon(QWidget& w) {
    w.show();
    // A failing ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Handles what is still queued after showing, so that a counter installed afterwards starts
    // with a quiet widget.
    QApplication::processEvents();
}

// Bounding box of the pixels inside `binnen` that pass `past`.
template <typename F> QRect vakVan(const QImage& img, const QRect& binnen, F past) {
    // Uniting with an empty rectangle gives the other one, so the first hit starts the box, and
    // without a hit it stays empty.
    QRect vak;
    // QRect's bottom and right are the last pixels inside it, hence the <= in both loops.
    for (int y = binnen.top(); y <= binnen.bottom(); ++y)
        for (int x = binnen.left(); x <= binnen.right(); ++x)
            if (past(img.pixelColor(x, y)))
                vak |= QRect(x, y, 1, 1);
    return vak;
}

bool blauwig(const QColor& c) {
    // White and grey have equal channels and give 0, while pure blue gives 255. The margin of 60
    // also takes in the softened edges of blue letters.
    return c.blue() - c.red() > 60 && c.blue() - c.green() > 60;
}

} // namespace

// --- TColorBtn ---

TEST(TColorBtn, RepaintsOnlyForANewColour) {
    TColorBtn knop(QStringLiteral("Timer is ingesteld"));
    knop.resize(160, 30);
    toon(knop);
    PaintCounter teller;
    knop.installEventFilter(&teller);

    // Setting the colour the button already has must not ask for a repaint.
    knop.setButtonColor(knop.ButtonColor());
    QApplication::processEvents();
    EXPECT_EQ(teller.count, 0);

    knop.setButtonColor(Qt::green);
    QApplication::processEvents();
    // At least one, because the number of paint events for a single change is not fixed.
    EXPECT_GE(teller.count, 1);
    // A point near the left edge at half height, away from the centred caption, so it shows the
    // face of the button.
    EXPECT_EQ(knop.grab().toImage().pixelColor(6, 15), QColor(Qt::green));

    teller.count = 0;
    knop.setButtonColor(Qt::green);
    QApplication::processEvents();
    EXPECT_EQ(teller.count, 0);
}

TEST(TColorBtn, PressedCaptionMovesOnePixelRightAndDown) {
    for (bool frame3D : {false, true}) {
        SCOPED_TRACE(frame3D);
        TColorBtn knop(QStringLiteral("Zenden"));
        knop.resize(120, 34);
        knop.setButtonColor(Qt::white);
        knop.setFontColor(Qt::blue);
        knop.setFrame3D(frame3D);
        toon(knop);
        // Five pixels are left out on each side, so that the lines of the frame are not taken for
        // part of the caption.
        const QRect binnen = knop.rect().adjusted(5, 5, -5, -5);

        const QRect los = vakVan(knop.grab().toImage(), binnen, blauwig);
        // setDown shows the pressed state without a mouse event, so no click takes place.
        knop.setDown(true);
        const QImage ingedrukt = knop.grab().toImage();
        const QRect neer = vakVan(ingedrukt, binnen, blauwig);

        ASSERT_FALSE(los.isEmpty());
        EXPECT_EQ(neer, los.translated(1, 1));
        // Without the raised frame the pressed face reaches the 1-pixel shadow line.
        EXPECT_EQ(ingedrukt.pixelColor(2, 17) == QColor(Qt::white), !frame3D);
    }
}

TEST(TColorBtn, DisabledCaptionIsEmbossed) {
    TColorBtn knop(QStringLiteral("Afsluiten"));
    knop.resize(120, 34);
    knop.setButtonColor(Qt::white);
    QPalette pal = knop.palette();
    // Green and red stand for the light and dark palette colours, so the two copies of the caption
    // can be told apart in the image.
    pal.setColor(QPalette::Light, QColor(0, 255, 0));
    pal.setColor(QPalette::Dark, QColor(255, 0, 0));
    knop.setPalette(pal);
    knop.setEnabled(false);
    toon(knop);

    const QImage img = knop.grab().toImage();
    const QRect binnen = knop.rect().adjusted(5, 5, -5, -5);
    // On the white face green minus red is 0, so only the green copy passes; the next line does
    // the same for red.
    const QRect licht = vakVan(img, binnen, [](const QColor& c) { return c.green() - c.red() > 60; });
    const QRect schaduw = vakVan(img, binnen, [](const QColor& c) { return c.red() - c.green() > 60; });
    ASSERT_FALSE(licht.isEmpty());
    ASSERT_FALSE(schaduw.isEmpty());
    // The copies overlap, and one may cover part of the other. The light one sticks out by a pixel
    // at the lower right, where nothing covers it, so that corner is compared.
    EXPECT_EQ(licht.bottomRight(), schaduw.bottomRight() + QPoint(1, 1));
}

TEST(TColorBtn, DoubleClickCountsAsASecondPress) {
    TColorBtn knop(QStringLiteral("OK"));
    knop.resize(80, 25);
    toon(knop);
    int klikken = 0;
    QObject::connect(&knop, &QPushButton::clicked, [&] { ++klikken; });

    const QPointF p(40, 12);
    auto stuur = [&](QEvent::Type type) {
        QMouseEvent e(type, p, knop.mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&knop, &e);
    };
    // The order in which a quick double click arrives.
    stuur(QEvent::MouseButtonPress);
    stuur(QEvent::MouseButtonRelease);
    // Qt sends this event in place of the second press. A button that ignored it would count one
    // click here instead of two.
    stuur(QEvent::MouseButtonDblClick);
    stuur(QEvent::MouseButtonRelease);
    EXPECT_EQ(klikken, 2);
}

TEST(TColorBtn, ActiveWhenFocusedOrDefaultBesideAnEdit) {
    QWidget venster;
    auto* lay = new QVBoxLayout(&venster);
    auto* veld = new QLineEdit(&venster);
    auto* standaard = new TColorBtn(QStringLiteral("OK"), &venster);
    auto* ander = new QPushButton(QStringLiteral("Annuleren"), &venster);
    lay->addWidget(veld);
    lay->addWidget(standaard);
    lay->addWidget(ander);
    standaard->setDefault(true);
    toon(venster);
    venster.activateWindow();

    struct Geval {
        QWidget* focus;
        // The default button counts as active while the focus is in a field, gives way when
        // another push button has the focus, and is active with the focus on itself. The last case
        // checks that it recovers when the focus returns to the field.
        bool actief;
    } gevallen[] = {{veld, true}, {ander, false}, {standaard, true}, {veld, true}};
    for (const auto& g : gevallen) {
        g.focus->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(standaard->Actief(), g.actief) << g.focus->metaObject()->className();
    }
    standaard->setDefault(false);
    veld->setFocus();
    // The focus was already on veld, so setting it there again changes nothing. Going by way of
    // ander gives real focus changes after the default was taken away.
    ander->setFocus();
    veld->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(standaard->Actief());
}

// --- TAlignEdit ---

TEST(TAlignEdit, UpAndDownBecomeLeftAndRightOnlyOnOneLine) {
    struct Geval {
        bool multiLine;
        Qt::Key toets;
        // From position 6 a single line gives 5 and 7. In the text of three lines, which start at
        // 0, 5 and 10, position 6 is column 1 of the second line, so Up gives 1 and Down 11.
        int verwacht;
    } gevallen[] = {
        {false, Qt::Key_Up, 5}, {false, Qt::Key_Down, 7}, {true, Qt::Key_Up, 1}, {true, Qt::Key_Down, 11}};
    for (const auto& g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.multiLine << " " << g.toets);
        TAlignEdit veld;
        veld.setMultiLine(g.multiLine);
        veld.setText(g.multiLine ? QStringLiteral("aaaa\naaaa\naaaa") : QStringLiteral("aaaaaaaaaaaa"));
        toon(veld);
        QTextCursor c = veld.textCursor();
        c.setPosition(6);
        veld.setTextCursor(c);
        QTest::keyClick(&veld, g.toets);
        EXPECT_EQ(veld.textCursor().position(), g.verwacht);
    }
}

TEST(TAlignEdit, EnterBeepsMovesOnOrBreaksTheLine) {
    struct Geval {
        bool exitOnReturn, multiLine;
        QString tekst;
        bool focusWeg;
    } gevallen[] = {{false, false, QStringLiteral("ab"), false},
                    {true, false, QStringLiteral("ab"), true},
                    {false, true, QStringLiteral("a\nb"), false}};
    for (const auto& g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.exitOnReturn << g.multiLine);
        QWidget venster;
        auto* lay = new QVBoxLayout(&venster);
        auto* veld = new TAlignEdit(&venster);
        auto* volgende = new QLineEdit(&venster);
        lay->addWidget(veld);
        lay->addWidget(volgende);
        veld->setMultiLine(g.multiLine);
        veld->setExitOnReturn(g.exitOnReturn);
        veld->setText(QStringLiteral("ab"));
        toon(venster);
        venster.activateWindow();
        veld->setFocus();
        QTextCursor c = veld->textCursor();
        // With the cursor between the two letters a line break gives "a\nb", which cannot be
        // mistaken for one added at either end.
        c.setPosition(1);
        veld->setTextCursor(c);
        QTest::keyClick(veld, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(veld->text(), g.tekst);
        EXPECT_EQ(volgende->hasFocus(), g.focusWeg);
    }
}

TEST(TAlignEdit, MultiLineWordWrapAndExitOnReturnExcludeEachOther) {
    TAlignEdit veld;
    veld.setMultiLine(true);
    veld.setText(QStringLiteral("regel 1\nregel 2\r\nregel 3"));
    veld.setWordWrap(true);
    veld.setMultiLine(false);
    // Leaving multi-line mode joins the lines with nothing between them, and the "\r" of the
    // second break must go as well as the "\n".
    EXPECT_EQ(veld.text(), QStringLiteral("regel 1regel 2regel 3"));
    EXPECT_FALSE(veld.WordWrap());

    // Setting word wrap is expected to bring MultiLine back even with the value false, which it
    // already had.
    veld.setWordWrap(false);
    EXPECT_TRUE(veld.MultiLine());
    // ExitOnReturn and MultiLine both claim the Return key, so switching one on switches the other
    // off, in both directions.
    veld.setExitOnReturn(true);
    EXPECT_FALSE(veld.MultiLine());
    veld.setMultiLine(true);
    EXPECT_FALSE(veld.ExitOnReturn());
}

TEST(TAlignEdit, FocusBringsItsColourFontAndSelection) {
    QWidget venster;
    auto* lay = new QVBoxLayout(&venster);
    auto* eerste = new QLineEdit(&venster);
    auto* veld = new TAlignEdit(&venster);
    lay->addWidget(eerste);
    lay->addWidget(veld);
    QFont vet = veld->font();
    vet.setBold(true);
    veld->setColorOnFocus(Qt::yellow);
    veld->setFontOnFocus(vet);
    veld->setColorOnNoFocus(Qt::cyan);
    // Without the focus, the colour for that state must show when it is set, not only after the
    // first time the field is left.
    EXPECT_EQ(veld->palette().color(QPalette::Base), QColor(Qt::cyan)); // at once
    veld->setText(QStringLiteral("2024"));
    int binnen = 0, buiten = 0, wijzigingen = 0;
    // Connected after setText, so that the count covers only what the focus changes cause.
    QObject::connect(veld, &QTextEdit::textChanged, [&] { ++wijzigingen; });
    QObject::connect(veld, &TAlignEdit::OnEnter, [&] { ++binnen; });
    QObject::connect(veld, &TAlignEdit::OnExit, [&] { ++buiten; });
    toon(venster);
    venster.activateWindow();
    eerste->setFocus();

    // A real Tab key gives the focus with the tab reason, and entering that way selects the whole
    // text.
    QTest::keyClick(eerste, Qt::Key_Tab);
    ASSERT_TRUE(veld->hasFocus());
    EXPECT_TRUE(veld->HeeftFocus());
    EXPECT_EQ(veld->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_TRUE(veld->font().bold());
    EXPECT_EQ(veld->textCursor().selectedText(), QStringLiteral("2024"));

    eerste->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(veld->HeeftFocus());
    EXPECT_EQ(veld->palette().color(QPalette::Base), QColor(Qt::cyan));
    EXPECT_FALSE(veld->font().bold());

    // Entered by a mouse press: the text is not selected.
    veld->moveCursor(QTextCursor::End);
    veld->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(veld->textCursor().hasSelection());
    // Entered once by Tab and once by mouse, but left only once, since the focus stays in the
    // field at the end.
    EXPECT_EQ(binnen, 2);
    EXPECT_EQ(buiten, 1);
    EXPECT_EQ(wijzigingen, 0); // a new colour or font is no change of the text
}

TEST(TAlignEdit, AlignedTextSitsRightOrCentredAlsoOnNewLines) {
    struct Geval {
        Qt::Alignment uitlijning;
        bool multiLine;
        // The field is 200 pixels wide, so centred text begins a little before 100 and
        // right-aligned text not far before 200. The bounds are wide because the width of the
        // digits depends on the font.
        int vanaf, tot; // where the text of each line must begin
    } gevallen[] = {{Qt::AlignRight, false, 150, 200},
                    {Qt::AlignRight, true, 150, 200},
                    {Qt::AlignHCenter, true, 70, 130},
                    {Qt::AlignLeft, true, 0, 20}};
    for (const auto& g : gevallen) {
        SCOPED_TRACE(testing::Message() << int(g.uitlijning) << g.multiLine);
        TAlignEdit veld;
        veld.resize(200, 60);
        veld.setMultiLine(g.multiLine);
        veld.setText(QStringLiteral("12"));
        veld.setAlignment(g.uitlijning);
        toon(veld);
        veld.setFocus();
        veld.moveCursor(QTextCursor::End);
        if (g.multiLine) {
            // The alignment was set when there was one line; the line made by this key must take
            // it over.
            QTest::keyClick(&veld, Qt::Key_Return);
            QTest::keyClicks(&veld, QStringLiteral("34"));
        }
        ASSERT_EQ(veld.document()->blockCount(), g.multiLine ? 2 : 1);
        for (QTextBlock b = veld.document()->begin(); b.isValid(); b = b.next()) {
            // naturalTextRect covers only the text itself, so its left side shows the alignment;
            // the rectangle of the line could span the full width.
            const qreal links = b.layout()->lineAt(0).naturalTextRect().left();
            EXPECT_GE(links, g.vanaf) << b.text().toStdString();
            EXPECT_LT(links, g.tot) << b.text().toStdString();
        }
    }
}

TEST(TAlignEdit, KeyPressHookAndMaxLengthFilterWhatIsTyped) {
    TAlignEdit veld;
    // The hook gets the character by reference: it may put another in its place, or a null
    // character to drop it.
    veld.OnKeyPress = [](QChar& k) {
        if (k == QLatin1Char('.'))
            k = QLatin1Char(',');
        else if (k == QLatin1Char('x'))
            k = QChar();
    };
    veld.setMaxLength(4);
    toon(veld);
    // The "." becomes "," and the "x" is dropped, so 1 , 5 0 fill the four places and the last two
    // keys are refused.
    QTest::keyClicks(&veld, QStringLiteral("1.5x0.7"));
    EXPECT_EQ(veld.text(), QStringLiteral("1,50"));

    // The limit also holds for pasted text, and a selection makes room.
    veld.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("123456"));
    // The four selected characters are replaced, which leaves room for four, so "123456" is cut to
    // "1234".
    veld.paste();
    EXPECT_EQ(veld.text(), QStringLiteral("1234"));
}

TEST(TAlignEdit, TakesTheScreensKeyHooks) {
    TAlignEdit veld;
    pel::ui::useDecimalComma(&veld);
    int binnen = 0;
    pel::ui::onEnter(&veld, [&] { ++binnen; });
    toon(veld);
    veld.activateWindow();
    veld.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&veld, QStringLiteral("12.5"));
    EXPECT_EQ(veld.text(), QStringLiteral("12,5"));
    // Gaining the focus counts as one entry, and the keys typed after it add none.
    EXPECT_EQ(binnen, 1);
}

// --- TVersionInfo ---

TEST(TVersionInfo, ProgramVersionFromTheBuildInEachForm) {
    TVersionInfo info;
    const QString build = QStringLiteral(PELMORA_VERSION);
    const QStringList delen = build.split(QLatin1Char('.'));
    // The parts are read by index below, so a build text of another form must end the test here.
    ASSERT_EQ(delen.size(), 3);
    EXPECT_EQ(info.VersionText(acmNone), QString());
    EXPECT_EQ(info.VersionText(acmVersion), delen[0] + QLatin1Char('.') + delen[1]);
    EXPECT_EQ(info.VersionText(acmRelease), build);
    // The build form has four numbers; the program's own version has three and gets a 0 as the
    // fourth.
    EXPECT_EQ(info.VersionText(acmBuild), build + QStringLiteral(".0"));
    EXPECT_EQ(info.Translation(), QStringLiteral("041304e4"));
    EXPECT_FALSE(info.CompanyName().isEmpty());
}

TEST(TVersionInfo, OtherFileHasNoVersion) {
    TVersionInfo info;
    info.setFileName(QStringLiteral("/bin/sh"));
    // A file without version data gives zeros for the version but empty texts for the company and
    // the translation.
    EXPECT_EQ(info.VersionText(acmBuild), QStringLiteral("0.0.0.0"));
    EXPECT_TRUE(info.CompanyName().isEmpty());
    EXPECT_TRUE(info.Translation().isEmpty());
}

TEST(TVersionInfo, CaptionModes) {
    TVersionInfo probe;
    // The expected titles are made from the program's own version, so the test need not change
    // with a new build.
    const QString v4 = probe.VersionText(acmBuild), v2 = probe.VersionText(acmVersion),
                  v3 = probe.VersionText(acmRelease);
    struct Geval {
        QString titel;
        AddToCaptionModes modus;
        QString verwacht;
    } gevallen[] = {
        {QStringLiteral("Kassa (") + v4 + QLatin1Char(')'), acmVersion, QStringLiteral("Kassa (") + v2 + ')'},
        {QStringLiteral("Kassa"), acmRelease, QStringLiteral("Kassa(") + v3 + ')'},
        {QStringLiteral("Kassa"), acmNone, QStringLiteral("Kassa")},
    };
    for (const auto& g : gevallen) {
        QWidget venster;
        venster.setWindowTitle(g.titel);
        // Declared after venster, so it is destroyed before the window it was given.
        TVersionInfo info(&venster);
        info.setAddToCaptionMode(g.modus);
        EXPECT_EQ(venster.windowTitle(), g.verwacht);
    }
}

TEST(TVersionInfo, LabelFollowsItsModeAndIsForgottenWhenGone) {
    TVersionInfo info;
    // Made on the heap, because the test deletes the label while info still exists.
    auto* label = new QLabel;
    info.setVersionLabel(label);
    // Until a mode is set, the label shows the form with four numbers.
    EXPECT_EQ(label->text(), info.VersionText(acmBuild));
    info.setVersionLabelMode(acmVersion);
    EXPECT_EQ(label->text(), info.VersionText(acmVersion));
    delete label;
    EXPECT_EQ(info.VersionLabel(), nullptr);
    info.setVersionLabelMode(acmRelease); // no label left to write to
}

// --- TStatusProgressBar ---

TEST(TStatusProgressBar, PlacesTheBarOverAValidPanelOnly) {
    TStatusProgressBar balk;
    balk.resize(600, 20);
    balk.addPanel(100);
    balk.addPanel(150);
    balk.addPanel(200);
    toon(balk);
    QProgressBar* pb = balk.findChild<QProgressBar*>(QStringLiteral("ProgressBar_1"));
    ASSERT_NE(pb, nullptr);
    // The bar stays hidden, even with panels defined, until it has been given one of them.
    EXPECT_FALSE(pb->isVisible());

    balk.setProgressBarInPanel(1);
    // Panel 1 starts at 100, after the first panel, and is 150 wide. The bar leaves 2 pixels free
    // at the left and the top: 100 + 2 = 102, 150 - 2 = 148 and 20 - 2 = 18.
    EXPECT_EQ(pb->geometry(), QRect(102, 2, 148, 18));
    EXPECT_TRUE(pb->isVisible());

    {
        pel::test::ScriptedDialogs dlg;
        dlg.expectMessage(QStringLiteral("Invalid Panel number"));
        dlg.expectMessage(QStringLiteral("Invalid Panel number"));
        balk.setProgressBarInPanel(5);
        // Of the negative numbers only -1 has a meaning, no panel; -2 is refused like a number
        // past the last panel.
        balk.setProgressBarInPanel(-2);
    }
    // A refused number changes nothing, so the bar still belongs to panel 1.
    EXPECT_EQ(balk.ProgressBarInPanel(), 1);

    balk.setProgressBarInPanel(-1);
    EXPECT_FALSE(pb->isVisible());
}

TEST(TStatusProgressBar, WithoutPanelsOnlyMinusOneIsAccepted) {
    TStatusProgressBar balk;
    pel::test::ScriptedDialogs dlg;
    // One message for two calls: -1 is accepted silently, and only 0 asks for a panel that does
    // not exist.
    dlg.expectMessage(QStringLiteral("Panels should be defined first!"));
    balk.setProgressBarInPanel(-1);
    balk.setProgressBarInPanel(0);
    EXPECT_EQ(balk.ProgressBarInPanel(), -1);
}
