/*
 * Works out which items no list holds and which share a value, and stores a sheet's chosen keys
 * when they differ from the kept ones. The two searches only read what they are given;
 * storeChosenKeys alone changes the document.
 */
#include "window/VLLibraryMaintenance.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLList.h"

namespace {

QStringList sortedByLocale(QStringList keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const QString &left, const QString &right) {
        return VLCategory::localizedCaseInsensitiveCompare(left, right) < 0;
    });
    return keys;
}

QStringList storedKeys(const VLDocument &document, const QString &settingsKey)
{
    return document.windowDisplayDictionary().value(settingsKey).toStringList();
}

} // namespace

QStringList VLLibraryMaintenance::unlistedOids(const QStringList &mainOids, const QList<VLList *> &lists)
{
    // Collecting the members in a set first makes each main oid a single lookup, however many
    // lists there are.
    QSet<QString> listed;
    for (const VLList *list : lists) {
        for (const QString &oid : list->itemOids())
            listed.insert(oid);
    }
    QStringList unlisted;
    for (const QString &oid : mainOids) {
        if (!listed.contains(oid))
            unlisted.append(oid);
    }
    return unlisted;
}

QStringList VLLibraryMaintenance::duplicateOids(
    const QStringList &oids, const QStringList &keys, const ValueOf &valueOf)
{
    // Grouping by the exact value finds every pair, wherever a case-blind sort puts the items.
    QSet<QString> duplicates;
    for (const QString &key : keys) {
        // The holders start afresh for each key, so equal values under different keys do not
        // match.
        QHash<QString, QString> firstHolder;
        for (const QString &oid : oids) {
            const QString value = valueOf(oid, key);
            if (!VLCategory::containsNonWhitespace(value))
                continue;
            const auto holder = firstHolder.constFind(value);
            if (holder == firstHolder.constEnd()) {
                firstHolder.insert(value, oid);
                continue;
            }
            // An oid that occurs twice in the input is not a duplicate of itself.
            if (holder.value() == oid)
                continue;
            // The first holder stays in the table: if a, b and c share a value, b marks a and b,
            // then c marks a and c.
            duplicates.insert(holder.value());
            duplicates.insert(oid);
        }
    }
    QStringList result;
    for (const QString &oid : oids) {
        // Taking the oid out of the set as it is added lists it once, even if the input repeats
        // it.
        if (duplicates.remove(oid))
            result.append(oid);
    }
    return result;
}

bool VLLibraryMaintenance::storeChosenKeys(
    VLDocument &document, const QString &settingsKey, const QStringList &sheetKeys)
{
    // Both sides are sorted copies, so the sheet's own order survives for the store below.
    if (sortedByLocale(sheetKeys) == sortedByLocale(storedKeys(document, settingsKey)))
        return false;
    document.setWindowDisplayValue(settingsKey, QVariant(sheetKeys).toList());
    document.saveWindowDisplayDictionary();
    return true;
}
