#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include "platform/VLAscii.h"
#include "platform/store/VLSqliteStatement.h"

// How an object holds a text attribute's value in memory. A long text whose characters are all
// ASCII is held as its bytes, one a character, where a QString takes two: the descriptions and
// notes of a large library are much of what its objects hold. Short texts (oids, titles, names)
// stay QStrings: they are read far more often, and a held form would have to be made into a
// QString again on every read. Every text has exactly one held form, so two held values are equal
// exactly when their texts are. Only the store's own code sees the bytes: an object gives a text
// back as a QString.
namespace VLCompactText {

// The shortest text held as bytes.
constexpr qsizetype shortestCompact = 64;

// Whether a text attribute's value is held as bytes (a data attribute's value is bytes anyway).
inline bool isCompact(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray;
}

// The held form of a text read from the store as UTF-8.
inline QVariant fromUtf8(QByteArrayView utf8)
{
    if (utf8.size() >= shortestCompact && VLAscii::isAscii(utf8))
        return QByteArray(utf8.data(), utf8.size());
    return VLSqliteStatement::textOf(utf8);
}

// Turns a text value (a QString) into its held form, in place.
inline void compact(QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString text = value.toString();
    if (text.size() >= shortestCompact && VLAscii::isAscii(text))
        value = text.toLatin1();
}

// The text of a text attribute's held value, as the object gives it.
inline QVariant expanded(const QVariant &value)
{
    if (!isCompact(value))
        return value;
    return QString::fromLatin1(value.toByteArray());
}

} // namespace VLCompactText
