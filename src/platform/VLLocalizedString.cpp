#include "platform/VLLocalizedString.h"

#include <QCoreApplication>

QString VLLocalizedString(const QString &key, const QString &table)
{
    const QByteArray context = table.isEmpty() ? QByteArrayLiteral("Localizable") : table.toUtf8();
    const QByteArray source = key.toUtf8();
    const QString translation = QCoreApplication::translate(context.constData(), source.constData());
    // translate() answers the key decoded again when nothing matches; keep the caller's own text.
    return translation == QString::fromUtf8(source) ? key : translation;
}
