// Tabelkijk: the table browser. It takes no arguments (Pelmora passes a single blank) and reads no
// settings of its own; it shares only the engine configuration with Pelmora.
#include <QAbstractButton> // form.h keeps a QPointer to a button it only declares

#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "tabelkijk/formmain.h"

int main(int argc, char** argv) {
    pel::ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Tabelkijk"));
    // Every error that escapes a handler shows its message in a plain error box; the program goes on.
    pel::ui::setErrorHandler(
        [](const std::exception& fout, QObject*) { pel::ui::dialogs().error(pel::ui::errorMessage(fout)); });
    auto hoofd = pel::ui::makeForm<TFormMain>();
    QObject::connect(hoofd.get(), &QDialog::finished, &app, &QApplication::quit);
    hoofd->Show();
    return app.exec();
}
