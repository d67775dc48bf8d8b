#include "platform/widgets/dialogs.h"
#include "platform/widgets/form.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pel::ui;

namespace {

class TProefForm : public Form {
public:
    TProefForm() {
        setObjectName("TProefForm");
        auto* layout = new QVBoxLayout(this);
        for (QLineEdit** e : {&Edit1, &Edit2, &Edit3}) {
            *e = new QLineEdit(this);
            layout->addWidget(*e);
        }
        Overslaan = new QCheckBox("niet in de tabvolgorde", this);
        Overslaan->setFocusPolicy(Qt::ClickFocus);
        layout->insertWidget(1, Overslaan);
        setTabOrder(Edit1, Overslaan);
        setTabOrder(Overslaan, Edit2);
        OkBitBtn = new QPushButton("OK", this);
        AnnulerenBitBtn = new QPushButton("Annuleren", this);
        layout->addWidget(OkBitBtn);
        layout->addWidget(AnnulerenBitBtn);
        connect(OkBitBtn, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(AnnulerenBitBtn, &QPushButton::clicked, this, [this] { ++cancelClicks; });
    }
    void FormCreate() override { log << "create"; }
    void FormShow() override { log << "show"; }
    void FormActivate() override { log << "activate"; }
    void FormCloseQuery(bool& canClose) override {
        log << "closequery";
        canClose = allowClose;
    }
    void FormClose(CloseAction& action) override {
        log << "close";
        action = closeAction;
    }
    void FormKeyDown(QKeyEvent* e) override {
        keys << e->key();
        if (e->key() == Qt::Key_F2)
            e->accept();
    }

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QCheckBox* Overslaan;
    QPushButton* OkBitBtn;
    QPushButton* AnnulerenBitBtn;
    QStringList log;
    QList<int> keys;
    bool allowClose = true;
    CloseAction closeAction = CloseAction::caHide;
    int okClicks = 0;
    int cancelClicks = 0;
};

void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

TEST(Form, CreateOnceShowAndActivateEveryTime) {
    TProefForm gemaakt;
    // A part of the form that sets itself up once the form is created hears of it after FormCreate.
    QObject::connect(&gemaakt, &Form::formCreated, &gemaakt, [&gemaakt] { gemaakt.log << "created"; });
    gemaakt.ensureCreated();
    gemaakt.ensureCreated();
    EXPECT_EQ(gemaakt.log, (QStringList{"create", "created"}));

    auto form = makeForm<TProefForm>();
    EXPECT_EQ(form->log, QStringList{"create"});
    showActive(*form);
    QWidget other;
    showActive(other);
    showActive(*form);
    form->hide();
    form->Show();
    EXPECT_EQ(form->log.count("create"), 1);
    EXPECT_EQ(form->log.count("show"), 2);
    EXPECT_EQ(form->log.count("activate"), 2);
}

TEST(Form, CloseFollowsTheChosenActionAlsoWhileHidden) {
    struct Case {
        CloseAction action;
        bool allow;
        bool shown;
        bool closed;
        bool visibleAfter;
        bool deleted;
    } cases[] = {
        {CloseAction::caHide, true, true, true, false, false},
        {CloseAction::caNone, true, true, false, true, false},
        {CloseAction::caHide, false, true, false, true, false},
        {CloseAction::caFree, true, true, true, false, true},
        {CloseAction::caFree, true, false, true, false, true},
        {CloseAction::caHide, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.action) << c.allow << c.shown);
        auto owned = makeForm<TProefForm>();
        QPointer<TProefForm> form = owned.get();
        form->closeAction = c.action;
        form->allowClose = c.allow;
        if (c.shown)
            form->Show();
        if (c.action == CloseAction::caFree)
            owned.release();
        EXPECT_EQ(form->Close(), c.closed);
        EXPECT_TRUE(form->log.contains("closequery"));
        EXPECT_EQ(form->log.contains("close"), c.allow);
        EXPECT_EQ(form->isVisible(), c.visibleAfter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form.isNull(), c.deleted);
    }
}

TEST(Form, TheWindowCloseButtonRunsTheHandlers) {
    auto form = makeForm<TProefForm>();
    form->Show();
    form->allowClose = false;
    form->close();
    EXPECT_TRUE(form->isVisible());
    form->allowClose = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->log.count("close"), 1);
}

TEST(Form, ShowModalGoesThroughTheDialogSeam) {
    auto form = makeForm<TProefForm>();
    {
        pel::test::ScriptedDialogs script;
        script.expectModal("TProefForm", [](QDialog& d) {
            auto& f = static_cast<TProefForm&>(d);
            f.Edit1->setText("1234");
            f.setModalResult(mrOk);
            return int(mrOk);
        });
        EXPECT_EQ(form->ShowModal(), mrOk);
    }
    EXPECT_EQ(form->Edit1->text(), "1234");
    EXPECT_TRUE(form->log.contains("close"));
    EXPECT_FALSE(form->showingModal());

    // Scripted but shown: the life cycle runs as in a real modal show.
    form->log.clear();
    {
        pel::test::ScriptedDialogs script;
        script.expectModalShown("TProefForm", [](QDialog& d) {
            EXPECT_TRUE(d.isVisible());
            return int(mrOk);
        });
        EXPECT_EQ(form->ShowModal(), mrOk);
    }
    EXPECT_EQ(form->log, (QStringList{"show", "activate", "closequery", "close"}));
    EXPECT_FALSE(form->isVisible());

    // The real modal loop: a result set from inside ends it, after the close handlers.
    DialogService* previous = setDialogService(&productionDialogs());
    form->log.clear();
    QTimer::singleShot(0, form.get(), [&] { form->setModalResult(mrYes); });
    EXPECT_EQ(form->ShowModal(), mrYes);
    setDialogService(previous);
    form->log.removeAll("activate");
    EXPECT_EQ(form->log, (QStringList{"show", "closequery", "close"}));
    EXPECT_FALSE(form->isVisible());
}

TEST(Form, KeyPreviewSeesKeysBeforeTheControlAndMayConsumeThem) {
    for (bool preview : {true, false}) {
        auto form = makeForm<TProefForm>();
        form->KeyPreview = preview;
        showActive(*form);
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_A);
        QTest::keyClick(form->Edit1, Qt::Key_F2);
        EXPECT_EQ(form->Edit1->text(), "a");
        if (preview)
            EXPECT_EQ(form->keys, (QList<int>{Qt::Key_A, Qt::Key_F2}));
        else
            EXPECT_EQ(form->keys, (QList<int>{Qt::Key_F2})); // only what the edit left over
    }
}

TEST(Form, EnterMovesFocusOverTabStopsAndEscapeNeedsACancelButton) {
    auto form = makeForm<TProefForm>();
    form->EnterMovesFocus = true;
    showActive(*form);
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(form->Edit2->hasFocus()); // the check box has no tab stop
    QTest::keyClick(form->Edit2, Qt::Key_Enter);
    EXPECT_TRUE(form->Edit3->hasFocus());
    QTest::keyClick(form->Edit3, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(form->Edit2->hasFocus());
    EXPECT_EQ(form->okClicks, 0);

    QTest::keyClick(form->Edit2, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->setCancelButton(form->AnnulerenBitBtn);
    QTest::keyClick(form->Edit2, Qt::Key_Escape);
    EXPECT_EQ(form->cancelClicks, 1);
}

TEST(Form, EnterClicksOnlyTheDefaultButton) {
    auto form = makeForm<TProefForm>();
    showActive(*form);
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->okClicks + form->cancelClicks, 0);
    form->OkBitBtn->setDefault(true);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->okClicks, 1);
    EXPECT_EQ(form->cancelClicks, 0);
}
