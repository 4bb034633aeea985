#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/VLPropertyList.h"

// Writes keyed archives, binary or XML, as the first version of the program stored its libraries:
// "$archiver", "$top" and the "$objects" table, objects referring to one another by UID. Values
// are archived the way that version's archiver kept them: texts, numbers and data as they are,
// dates, arrays and dictionaries as objects of the plain classes. Broken archives are made by
// editing objects() or by handing raw UIDs where values go.
class KeyedArchiveWriter
{
public:
    using Ref = VLPropertyListUid;

    KeyedArchiveWriter();

    // The object for a value: QString, QByteArray, numbers and booleans as they are; QDateTime as a
    // date object; QStringList and QVariantList as arrays; QVariantMap as a dictionary; a Ref is
    // itself; an invalid QVariant is "$null".
    Ref add(const QVariant &value);
    // An object of an archived class whose fields are values as add() takes them.
    Ref object(const QString &className, const QVariantMap &fields);

    // A book of the first version, its keys as archived ("VellTitleKey"...); "VellLendingContextKey"
    // may hold a map of the loan's archived keys, archived as a loan.
    Ref book(const QVariantMap &keys);
    Ref list(const QString &name, const QStringList &oids);
    Ref smartList(const QString &name, const QStringList &oids, const QVariantList &rules, bool anyRule = false);
    Ref layout();
    // The root dictionary of a library of these books (by "VellOidKey"), in this order, and lists.
    Ref library(const QList<Ref> &books, const QStringList &bookOids, const QList<Ref> &lists);

    QVariantList &objects() { return m_objects; }

    // The archive whose root is the object.
    QByteArray archive(Ref root, VLPropertyList::Format format = VLPropertyList::Format::Binary,
        const QString &archiver = QStringLiteral("NSKeyedArchiver")) const;

private:
    Ref classRef(const QString &className);
    Ref append(const QVariant &stored);

    QVariantList m_objects;
    QVariantMap m_classes;
};
