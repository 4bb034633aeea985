/*
 * Keeps the known libraries as an array of maps in the user defaults. Nothing is cached: each
 * change reads the whole array through entries(), edits that list and writes it back through
 * store(). Elements without a path therefore vanish from the defaults at the next write.
 */
#include "app/VLLibraryRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>

#include "platform/VLUserDefaults.h"

const QString VLLibraryRegistry::registryKey = QStringLiteral("Known Libraries Key");
const QString VLLibraryRegistry::pathKey = QStringLiteral("path");
const QString VLLibraryRegistry::lastUsedKey = QStringLiteral("lastUsed");

VLLibraryRegistry::VLLibraryRegistry(VLUserDefaults &defaults)
    : m_defaults(defaults)
{
}

// Purely textual apart from the current directory: "/a/b/../c" becomes "/a/c", but symbolic links
// are not resolved, so a link and its target count as two libraries.
QString VLLibraryRegistry::registryPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QList<VLLibraryRegistry::Entry> VLLibraryRegistry::entries() const
{
    QList<Entry> entries;
    for (const QVariant &value : m_defaults.arrayForKey(registryKey)) {
        const QVariantMap map = value.toMap();
        const QString path = map.value(pathKey).toString();
        if (path.isEmpty())
            continue;
        entries.append({path, map.value(lastUsedKey).toDateTime()});
    }
    // Stable, so entries with equal times keep their stored order.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry &left, const Entry &right) { return left.lastUsed > right.lastUsed; });
    return entries;
}

void VLLibraryRegistry::noteLibraryUsed(const QString &path, const QDateTime &when)
{
    const QString kept = registryPath(path);
    if (kept.isEmpty())
        return;
    QList<Entry> known = entries();
    // Dropping the old entry first keeps each path once.
    known.removeIf([&kept](const Entry &entry) { return entry.path == kept; });
    known.prepend({kept, when});
    store(known);
}

void VLLibraryRegistry::forgetLibraries(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QList<Entry> known = entries();
    // Compared as given: callers must pass paths in the form of registryPath().
    const qsizetype removed = known.removeIf([&paths](const Entry &entry) { return paths.contains(entry.path); });
    if (removed > 0)
        store(known);
}

void VLLibraryRegistry::store(const QList<Entry> &entries)
{
    QVariantList array;
    for (const Entry &entry : entries)
        array.append(QVariantMap {{pathKey, entry.path}, {lastUsedKey, entry.lastUsed}});
    m_defaults.setObject(registryKey, array);
    m_defaults.synchronize();
}
