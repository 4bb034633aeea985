#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// The user's private temporary folder: $XDG_RUNTIME_DIR/Vellumo when that is set, else
// Vellumo-<uid> in the system's temporary folder, readable by its owner only. Where another user
// took that name first, the folder is "Vellumo-temporary" in the user's own caches folder, the same
// for every start, so that starts still meet there. Its subfolders ("VellumoImages",
// "VellumoScan"...) hold files in transit. Every running instance holds a lock file in it, so that
// one instance never removes a subfolder that another is still using.
class VLTemporaryFolder
{
public:
    // The folder of this program, made and locked on first use.
    static VLTemporaryFolder &shared();

    // A folder at the given path, or at the fallback path where something not the user's own
    // folder stands at the first (tests give both); made with mode 0700 and locked for this
    // instance. Its path is empty when neither is the user's.
    explicit VLTemporaryFolder(const QString &path, const QString &fallbackPath = QString());
    ~VLTemporaryFolder();

    // The default places of the shared folder, from the environment.
    static QString defaultPath();
    static QString defaultFallbackPath();

    QString path() const;

    // The path of a subfolder, made when missing; empty when it cannot be made.
    QString subfolder(const QString &name) const;
    // Makes the folder at the path when missing, with mode 0700; a link in its place is removed
    // first, as nothing of this program's is a link. Answers whether a folder of the user's own, not
    // a link, now stands there: only then are files put into it.
    static bool makeOwnFolder(const QString &path);

    // Removes what stands at the path: a folder with all it holds, a file, or a link as a link,
    // never what it points to. Answers whether nothing stands there now.
    static bool removeEntry(const QString &path);

    // Removes a subfolder with all it holds, but only while no other running instance holds the
    // folder. Answers whether the subfolder is gone.
    bool removeSubfolder(const QString &name) const;

    // Whether this is the only running instance that holds the folder; locks left behind by
    // instances that ended are cleared on the way.
    bool isSoleInstance() const;

private:
    QString m_path;
    QString m_lockName;
    std::unique_ptr<QLockFile> m_lock;
};
