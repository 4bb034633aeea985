#include "AppController.h"

QString AppController::appPathName()
{
    return QStringLiteral("Vellumo");
}
