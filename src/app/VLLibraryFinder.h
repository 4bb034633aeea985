#pragma once

#include <QHash>
#include <QStringList>
#include <optional>

#include "app/VLLibraryQuery.h"
#include "app/VLLibraryRegistry.h"
#include "platform/VLFolderSearch.h"

class VLUserDefaults;

// Finds the user's libraries: those of the registry first, then the packages that a scan of the
// search roots (the home folder unless set) turns up on a thread of its own. The scan follows no
// symbolic link, descends into no package and skips hidden folders, the caches, the trash, mail
// stores and whatever else excludedFolders() names. A registry entry whose package is gone is
// dropped from the registry.
class VLLibraryFinder : public VLLibraryQuery
{
    Q_OBJECT

public:
    explicit VLLibraryFinder(VLUserDefaults &defaults, QObject *parent = nullptr);
    ~VLLibraryFinder() override;

    // The home folder and the user's own data, cache and mail folders that no library is looked
    // for in; empty paths are left out.
    static QStringList standardExcludedFolders();

    // Whether a search reports the result: it has a name, a path and one of the four kinds, and
    // its path lies neither in an excluded folder nor in a temporary sharing copy.
    static bool acceptsResult(const VLLibraryResult &result, const QStringList &excludedFolders);
    // The result for a package folder (nothing for a path of no kind); its last use is when its
    // store last changed, or the folder when it has no store.
    static std::optional<VLLibraryResult> resultForPackage(const QString &path);

    QStringList searchRoots() const { return m_searchRoots; }
    QStringList excludedFolders() const { return m_excludedFolders; }
    // The scan reports what it found at most this often (and when it ends); 0 reports after every
    // folder that held a library.
    int progressInterval() const { return m_progressInterval; }

    void setSearchRoots(const QStringList &roots) { m_searchRoots = roots; }
    void setExcludedFolders(const QStringList &folders) { m_excludedFolders = folders; }
    void setProgressInterval(int milliseconds) { m_progressInterval = milliseconds; }

    void startQuery() override;
    void stopQuery() override;
    bool isGathering() const override { return m_gathering; }

private:
    void takeScanBatch(const QStringList &packagePaths);
    void finishScan();
    // The results of the batch not reported yet, with the registry's time where it has one.
    QList<VLLibraryResult> admit(const QList<VLLibraryResult> &batch);

    VLLibraryRegistry m_registry;
    QStringList m_searchRoots;
    QStringList m_excludedFolders;
    int m_progressInterval = 100;

    VLFolderSearch m_scan;
    bool m_gathering = false;
    quint64 m_generation = 0;
    QHash<QString, QDateTime> m_registryTimes;
    QHash<QString, qsizetype> m_gatheredIndex;
    QList<VLLibraryResult> m_gathered;
};
