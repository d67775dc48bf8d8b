#pragma once
// A dialog service for the benchmarks: shows nothing, answers every question with `ja` (Yes or
// No) and prints an error box's text on stderr, so that a run that went wrong says so.
#include "platform/widgets/dialogs.h"

#include <QString>
#include <cstdio>
#include <optional>

class StilleDialogen : public pel::ui::DialogService {
public:
    explicit StilleDialogen(bool ja) : ja_(ja) {}
    void message(const QString&) override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool errorOkCancel(const QString&) override { return false; }
    bool question(const QString&, pel::ui::BoxIcon) override { return ja_; }
    int questionYesNoCancel(const QString&, pel::ui::BoxIcon) override { return ja_ ? pel::ui::mrYes : pel::ui::mrCancel; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    int showModal(QDialog&) override { return pel::ui::mrCancel; }

private:
    bool ja_;
};
