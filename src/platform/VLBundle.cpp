/*
 * Finds files in the Qt resource tree and gives their path, bytes or parsed value. The parsing
 * methods read through dataForResource(), which resolves names with pathForResource(), so a
 * refused or missing name reaches the parsers as empty bytes.
 */
#include "platform/VLBundle.h"

#include <QFile>
#include <QJsonParseError>

#include "platform/VLPropertyList.h"

QString VLBundle::pathForResource(const QString &name, const QString &extension)
{
    // The match is on the text alone, so "a..b" is refused as well.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    QString path = QStringLiteral(":/") + name;
    if (!extension.isEmpty())
        path += QLatin1Char('.') + extension;
    return QFile::exists(path) ? path : QString();
}

QByteArray VLBundle::dataForResource(const QString &name, const QString &extension)
{
    const QString path = pathForResource(name, extension);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QVariant VLBundle::jsonForResource(const QString &name)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(dataForResource(name, QStringLiteral("json")), &error);
    // Empty bytes are a parse error too, so a missing resource ends here.
    if (error.error != QJsonParseError::NoError)
        return {};
    return document.toVariant();
}

QVariant VLBundle::propertyListForResource(const QString &name)
{
    return VLPropertyList::fromData(dataForResource(name, QStringLiteral("plist")));
}
