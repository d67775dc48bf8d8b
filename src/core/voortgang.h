#pragma once
#include "platform/widgets/form.h"

#include <QProgressBar>

// A progress bar that stays on top while a long step runs. Closing hides it; its owner frees it.
class TVoortgangForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TVoortgangForm(QWidget* parent = nullptr);

    void InitForm(const QString& titel, int maximum);
    void InitProgress(int maximum);
    // One step further; past the maximum the bar stays full.
    void IncProgress();
    void FormClose(pel::ui::CloseAction& action) override;

    QProgressBar* ProgressBar1;
};
