#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QVariant>

// The files the program ships with (tables, property lists, style sheets, sounds, images), read
// from the resources compiled into it.
class VLBundle
{
public:
    // The path of a resource by name and extension ("locales", "json"); empty when there is none.
    static QString pathForResource(const QString &name, const QString &extension);

    static QByteArray dataForResource(const QString &name, const QString &extension);

    // A JSON resource as a QVariant (QVariantMap or QVariantList); nothing when it is missing or
    // malformed.
    static QVariant jsonForResource(const QString &name);

    // A property-list resource ("name.plist"); nothing when it is missing or malformed.
    static QVariant propertyListForResource(const QString &name);
};
