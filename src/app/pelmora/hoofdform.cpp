#include "app/pelmora/hoofdform.h"

#include <QGuiApplication>

THoofdForm* HoofdForm = nullptr;

THoofdForm::THoofdForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HoofdForm"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZOV Kassa module"));
    setWindowTitle(QStringLiteral("ZOV Kassa module"));
    resize(1021, 686);
}
