#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class VLStoredObject;

// Which objects a fetch answers: those of an entity (its child entities included) that the
// predicate accepts, ordered by the sort keys. The predicate runs on the objects themselves, so it
// sees the changes not saved yet, and nothing of it ever becomes SQL.
struct VLFetchRequest
{
    using Predicate = std::function<bool(const VLStoredObject &)>;

    struct SortKey
    {
        QString key;
        bool ascending = true;
    };

    QString entityName = {};
    // None: every object.
    Predicate predicate = {};
    // None: saved objects in the order of their tables and rows, then new objects in the order
    // they were inserted.
    QList<SortKey> sortKeys = {};
    // Asked between the batches of saved objects read, for a fetch of many that must let other work
    // run meanwhile; false stops the read there, the fetch answering the objects read until then.
    std::function<bool()> betweenBatches = {};

    // "key == value": numbers and booleans compare by number ("libraryFlag == 1" holds for true),
    // other values as they are; nothing equals only nothing.
    static Predicate keyEquals(const QString &key, const QVariant &value);

    // Whether two values are equal as keyEquals() sees it.
    static bool sameValue(const QVariant &a, const QVariant &b);
    // The order of two values for sorting: nothing first, then numbers by value, texts by their
    // characters, dates by time. Negative, 0 or positive.
    static int compareValues(const QVariant &a, const QVariant &b);
};
