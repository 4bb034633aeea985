#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class VLUserDefaults;

// The libraries the user made or opened with this program and when each was last used, kept in the
// user defaults. The library finder lists them before anything its scan of the folders turns up,
// and takes their times as the libraries' last use.
class VLLibraryRegistry
{
public:
    static const QString registryKey;
    // The entries of one element of the registry's array.
    static const QString pathKey;
    static const QString lastUsedKey;

    struct Entry
    {
        QString path;
        QDateTime lastUsed;
    };

    explicit VLLibraryRegistry(VLUserDefaults &defaults);

    // Most recently used first; entries without a path are left out.
    QList<Entry> entries() const;

    // Notes that the library at the path was used at that time (an absolute path, kept once).
    void noteLibraryUsed(const QString &path, const QDateTime &when = QDateTime::currentDateTimeUtc());
    void forgetLibraries(const QStringList &paths);

    // The form in which a path is kept and compared: absolute and cleaned.
    static QString registryPath(const QString &path);

private:
    void store(const QList<Entry> &entries);

    VLUserDefaults &m_defaults;
};
