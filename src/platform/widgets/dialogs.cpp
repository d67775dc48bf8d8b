#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pel::ui {
namespace {

// The program keeps its title in the application name: a display name would be appended to the
// title of every window.
QString caption() {
    return QApplication::applicationName();
}

QWidget* parentWindow() {
    return QApplication::activeWindow();
}

// Buttons with Dutch texts; each maps back to an old modal result.
struct Button {
    const char* text;
    QMessageBox::ButtonRole role;
    int result;
};

int showBox(QMessageBox::Icon icon, const QString& text, std::initializer_list<Button> buttons,
            int defaultIndex, int escapeResult) {
    QMessageBox box(icon, caption(), text, QMessageBox::NoButton, parentWindow());
    QHash<QAbstractButton*, int> results;
    int i = 0;
    for (const Button& b : buttons) {
        QPushButton* button = box.addButton(QString::fromUtf8(b.text), b.role);
        results.insert(button, b.result);
        if (i++ == defaultIndex)
            box.setDefaultButton(button);
    }
    box.exec();
    return results.value(box.clickedButton(), escapeResult);
}

QMessageBox::Icon iconOf(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Question:
        break;
    }
    return QMessageBox::Question;
}

class QtDialogs final : public DialogService {
public:
    void message(const QString& text) override { ok(QMessageBox::NoIcon, text); }
    void information(const QString& text) override { ok(QMessageBox::Information, text); }
    void warning(const QString& text) override { ok(QMessageBox::Warning, text); }
    void error(const QString& text) override { ok(QMessageBox::Critical, text); }
    bool errorOkCancel(const QString& text) override {
        return showBox(QMessageBox::Critical, text,
                       {{"OK", QMessageBox::AcceptRole, mrOk}, {"Annuleren", QMessageBox::RejectRole, mrCancel}}, 0,
                       mrCancel) == mrOk;
    }

    bool question(const QString& text, BoxIcon icon) override {
        return showBox(iconOf(icon), text,
                       {{"Ja", QMessageBox::YesRole, mrYes}, {"Nee", QMessageBox::NoRole, mrNo}}, 0,
                       mrNo) == mrYes;
    }

    int questionYesNoCancel(const QString& text, BoxIcon icon) override {
        return showBox(iconOf(icon), text,
                       {{"Ja", QMessageBox::YesRole, mrYes},
                        {"Nee", QMessageBox::NoRole, mrNo},
                        {"Annuleren", QMessageBox::RejectRole, mrCancel}},
                       0, mrCancel);
    }

    std::optional<QString> inputBox(const QString& boxCaption, const QString& prompt,
                                    const QString& defaultValue) override {
        QInputDialog dialog(parentWindow());
        dialog.setWindowTitle(boxCaption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultValue);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Annuleren"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    QString openFileName(const QString& c, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(parentWindow(), c, folder, qtFileFilter(filter));
    }
    QString saveFileName(const QString& c, const QString& folder, const QString& filter) override {
        return QFileDialog::getSaveFileName(parentWindow(), c, folder, qtFileFilter(filter));
    }
    QString folderName(const QString& c, const QString& folder) override {
        return QFileDialog::getExistingDirectory(parentWindow(), c, folder);
    }

    int showModal(QDialog& dialog) override { return dialog.exec(); }

private:
    static void ok(QMessageBox::Icon icon, const QString& text) {
        showBox(icon, text, {{"OK", QMessageBox::AcceptRole, mrOk}}, 0, mrOk);
    }
};

DialogService* current = nullptr;

} // namespace

DialogService& productionDialogs() {
    static QtDialogs service;
    return service;
}

DialogService& dialogs() {
    return current ? *current : productionDialogs();
}

DialogService* setDialogService(DialogService* service) {
    DialogService* previous = current;
    current = service;
    return previous;
}

QString qtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        entries << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace pel::ui
