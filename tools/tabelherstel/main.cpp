// Tabelherstel: the table rebuilder. Pelmora starts it with a single blank as its argument; it
// reads the engine configuration that Pelmora uses.
#include <QAbstractButton> // form.h keeps a QPointer to a button it only declares

#include "herstel.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"

int main(int argc, char** argv) {
    pel::ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Tabelherstel"));
    pel::ui::setErrorHandler(
        [](const std::exception& fout, QObject*) { pel::ui::dialogs().error(pel::ui::errorMessage(fout)); });
    auto hoofd = pel::ui::makeForm<TTabelherstelForm>();
    QObject::connect(hoofd.get(), &QDialog::finished, &app, &QApplication::quit);
    hoofd->Show();
    return app.exec();
}
