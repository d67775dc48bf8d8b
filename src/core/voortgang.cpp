/*
 * A small progress window: the caller sets title and range with InitForm and calls IncProgress
 * after each step, while InitProgress alone starts the bar again under the same title.
 */
#include "core/voortgang.h"

#include "platform/widgets/formbuilder.h"

#include <QVBoxLayout>

TVoortgangForm::TVoortgangForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("VoortgangForm"));
    setWindowTitle(QStringLiteral("Aanmaken nieuw bedrijf"));
    setWindowFlags(pel::ui::noBorderIcons | Qt::WindowStaysOnTopHint);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(ProgressBar1);
    resize(400, 60);
    pel::ui::centreOnScreen(*this);
    ensureCreated();
}

void TVoortgangForm::InitForm(const QString& titel, int maximum) {
    setWindowTitle(titel);
    InitProgress(maximum);
}

void TVoortgangForm::InitProgress(int maximum) {
    // A maximum of 0 gives the range 0 to 0, which Qt shows as a busy indicator.
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
}

void TVoortgangForm::IncProgress() {
    // Capped here because QProgressBar ignores a value outside its range.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void TVoortgangForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}
