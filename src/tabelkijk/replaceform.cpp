/*
 * Replaces the value of one field throughout a table wherever the whole value equals the search
 * text. The form works on the table handed over with setTabel: FormShow fills the field list and
 * resets the counters, StartBitBtnClick checks the input and opens the table if needed, and
 * vervang does the work. It first collects a bookmark for each record and then visits these one by
 * one, keeping the labels and the progress bar up to date. A record that the engine refuses to
 * change is passed over and the run goes on.
 */
#include "tabelkijk/replaceform.h"

#include "platform/db/table.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <vector>

namespace {

// Capitals lie 32 below their small letters, so A (65) becomes a (97). Other characters, accented
// letters among them, come back unchanged.
QChar asciiKlein(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

} // namespace

// Without case, "JAN" equals "jan", but "É" and "é" still differ. The lengths are compared first,
// so the loop can use one index for both texts. An empty search text matches only empty values.
bool WaardeGelijk(const QString& waarde, const QString& zoek, bool hoofdlettergevoelig) {
    if (hoofdlettergevoelig)
        return waarde == zoek;
    if (waarde.size() != zoek.size())
        return false;
    for (qsizetype i = 0; i < waarde.size(); ++i)
        if (asciiKlein(waarde[i]) != asciiKlein(zoek[i]))
            return false;
    return true;
}

TReplaceForm::TReplaceForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ReplaceForm"));
    setWindowTitle(QStringLiteral("Zoeken en vervangen..."));
    setWindowFlags(pel::ui::noBorderIcons);

    FieldComboBox = new QComboBox(this);
    FieldComboBox->setObjectName(QStringLiteral("FieldComboBox"));
    FieldComboBox->setEditable(false);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    ReplaceEdit = new QLineEdit(this);
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
    CaseSensitiveCheckBox = new QCheckBox(QStringLiteral("Hoofdlettergevoelig"), this);
    CaseSensitiveCheckBox->setObjectName(QStringLiteral("CaseSensitiveCheckBox"));

    auto* resultaat = new QGroupBox(QStringLiteral("Result"), this);
    FoundLabel = new QLabel(resultaat);
    ReplacedLabel = new QLabel(resultaat);
    TotalLabel = new QLabel(resultaat);
    auto* resultaatLayout = new QVBoxLayout(resultaat);
    resultaatLayout->addWidget(FoundLabel);
    resultaatLayout->addWidget(ReplacedLabel);
    resultaatLayout->addWidget(TotalLabel);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    StartBitBtn = new QPushButton(QStringLiteral("&Start"), this);
    StartBitBtn->setObjectName(QStringLiteral("StartBitBtn"));
    CancelBitBtn = new QPushButton(QStringLiteral("&Afsluiten"), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));

    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Selecteer een veld"), FieldComboBox);
    velden->addRow(QStringLiteral("Zoek"), FindEdit);
    velden->addRow(QStringLiteral("Vervangen met"), ReplaceEdit);
    velden->addRow(QString(), CaseSensitiveCheckBox);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(StartBitBtn);
    knoppen->addWidget(CancelBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(velden);
    layout->addWidget(resultaat);
    layout->addLayout(knoppen);
    layout->addWidget(ProgressBar);
    resize(400, 300);

    connect(StartBitBtn, &QPushButton::clicked, this, &TReplaceForm::StartBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &TReplaceForm::CancelBitBtnClick);
}

// The field list is rebuilt at each showing because the table may have changed in between; the
// search and replacement texts stay as they were. Without an open table the list stays empty and
// the total is 0.
void TReplaceForm::FormShow() {
    pel::ui::centreOnScreen(*this);
    FieldComboBox->clear();
    qint64 aantal = 0;
    if (Tabel && Tabel->active()) {
        for (const pel::db::Field* veld : Tabel->fields())
            FieldComboBox->addItem(veld->fieldName());
        aantal = Tabel->recordCount();
    }
    if (FieldComboBox->count() > 0)
        FieldComboBox->setCurrentIndex(0);
    TotalLabel->setText(QStringLiteral("Aantal records : 0 / ") + QString::number(aantal));
    FoundLabel->setText(QStringLiteral("Gevonden: 0 record(s)"));
    ReplacedLabel->setText(QStringLiteral("Vervangen: 0 / 0"));
    ProgressBar->setValue(0);
}

// Both buttons go off during a run, because vervang lets events through and a click could
// otherwise start a second run or close the form halfway.
void TReplaceForm::knoppenAan(bool aan) {
    StartBitBtn->setEnabled(aan);
    CancelBitBtn->setEnabled(aan);
}

void TReplaceForm::StartBitBtnClick() {
    if (!Tabel)
        return;
    knoppenAan(false);
    // Turns the buttons on again on each way out: a "no" to the question, the normal end, or an
    // exception from the table.
    const auto weer = qScopeGuard([this] { knoppenAan(true); });
    pel::ui::HourglassCursor cursor;

    // An empty replacement wipes the matching values, hence the question. Spaces alone count as
    // empty here, yet vervang writes the text untrimmed, so they do end up in the field.
    if (ReplaceEdit->text().trimmed().isEmpty() &&
        !pel::ui::dialogs().question(QStringLiteral("Het veld \"Vervangen met\" is leeg.\nWilt u doorgaan?")))
        return;

    FoundLabel->setText(QStringLiteral("Gevonden: 0 record(s)"));
    ReplacedLabel->setText(QStringLiteral("Vervangen: 0 / 0"));
    if (!Tabel->active())
        Tabel->open();
    TotalLabel->setText(QStringLiteral("Aantal records : 0 / ") + QString::number(Tabel->recordCount()));

    const QString veldnaam = FieldComboBox->currentText();
    // The name is empty when the list was filled while the table was closed, and the field may be
    // absent from the table as it is now; in both cases nothing is replaced.
    if (!veldnaam.isEmpty() && Tabel->findField(veldnaam))
        vervang(veldnaam);
}

void TReplaceForm::vervang(const QString& veldnaam) {
    pel::db::Table& tabel = *Tabel;
    tabel.checkBrowseMode();

    // The records are fixed before anything changes: a changed value may move its record in the
    // order in force, and walking on from there would skip records or visit one twice.
    std::vector<pel::db::Bookmark> records;
    tabel.disableControls();
    tabel.first();
    while (!tabel.eof()) {
        records.push_back(tabel.bookmark());
        tabel.next();
    }
    tabel.enableControls();

    const qint64 n = static_cast<qint64>(records.size());
    // The maximum is at least 1, because a QProgressBar with minimum and maximum both 0 shows a
    // busy indicator instead of progress.
    ProgressBar->setMaximum(static_cast<int>(qMax<qint64>(n, 1)));
    ProgressBar->setValue(0);
    TotalLabel->setText(QStringLiteral("Aantal records : 0 / ") + QString::number(n));

    const QString zoek = FindEdit->text();
    const QString nieuw = ReplaceEdit->text();
    const bool exact = CaseSensitiveCheckBox->isChecked();
    // Counts the records visited (v), found (f) and replaced (r). If the second of three matches
    // is refused, the label ends at "Vervangen: 2 / 3".
    qint64 v = 0, f = 0, r = 0;
    for (const pel::db::Bookmark& record : records) {
        bool gevonden = false;
        try {
            tabel.gotoBookmark(record);
            gevonden = true;
        } catch (const pel::db::EngineError&) {
            // removed meanwhile by another user: nothing to compare
        }
        if (gevonden && WaardeGelijk(tabel.fieldByName(veldnaam).asString(), zoek, exact)) {
            ++f;
            FoundLabel->setText(QStringLiteral("Gevonden: %1 record(s)").arg(f));
            try {
                tabel.edit();
                tabel.fieldByName(veldnaam).setAsString(nieuw);
                tabel.post();
                ++r;
                ReplacedLabel->setText(QStringLiteral("Vervangen: %1 / %2").arg(r).arg(f));
            } catch (const pel::db::EngineError&) {
                // When the edit itself was refused there is nothing to undo. When the new value or
                // the post was refused, the record is still being edited, and the change has to be
                // dropped before moving to the next bookmark.
                if (tabel.state() == pel::db::DataSetState::Edit)
                    tabel.cancel();
            }
            QApplication::processEvents();
        }
        // Records that have vanished count as visited too, so the bar reaches its end.
        ++v;
        ProgressBar->setValue(static_cast<int>(v));
        TotalLabel->setText(QStringLiteral("Aantal records : %1 / %2").arg(v).arg(n));
        // Lets the window repaint during a long run, which otherwise would look frozen until the
        // last record.
        QApplication::processEvents();
    }
}

void TReplaceForm::CancelBitBtnClick() {
    Close();
}
