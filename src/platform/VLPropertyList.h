#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>

// A reference to another object of a keyed archive: kept apart from integers so that the archive
// reader can tell the two apart.
struct VLPropertyListUid
{
    quint64 value = 0;
    bool operator==(const VLPropertyListUid &other) const { return value == other.value; }
};
Q_DECLARE_METATYPE(VLPropertyListUid)

// Property lists, XML and binary, as QVariant values: QString, QByteArray (data), QDateTime (UTC),
// bool, qlonglong (integer), double (real), QVariantList (array), QVariantMap (dictionary) and
// VLPropertyListUid. Integers, reals and booleans stay apart both ways.
class VLPropertyList
{
public:
    enum class Format { Xml, Binary };

    // The value of a property list in either format; nothing (an invalid QVariant) when the bytes
    // are not a whole, well-formed property list.
    static QVariant fromData(const QByteArray &data);
    static QVariant fromFile(const QString &path);

    // The property list of a value; empty when the value, or anything in it, has no property-list
    // form (an invalid QVariant, a QPoint...). XML drops from texts and keys every character it
    // cannot carry (VLXmlText) and writes a carriage return as a reference, so that it reads back
    // as itself.
    static QByteArray toData(const QVariant &value, Format format);

    // The XML property list of a dictionary of texts, written as toData() writes the same
    // dictionary, straight from a hash.
    static QByteArray xmlOfTexts(const QHash<QString, QString> &texts);

    // Writes the whole file or nothing: an existing file is only replaced by a complete one.
    static bool writeToFile(const QString &path, const QVariant &value, Format format);

    // Whether toData() can write the value.
    static bool isPropertyListValue(const QVariant &value);
};
