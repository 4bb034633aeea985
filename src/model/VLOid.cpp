#include "model/VLOid.h"

#include <QUuid>

QString VLOid::uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
