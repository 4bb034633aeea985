#include "platform/VLTemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/VLPathComponent.h"

namespace {

const QString lockSuffix = QStringLiteral(".instance-lock");

// A real folder (not a link) that belongs to the user running the program.
bool isOwnFolder(const QByteArray &path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// The folder at the path made private to the user: a folder of the user's own (never a link) with
// mode 0700.
bool makePrivate(const QString &path)
{
    QDir().mkpath(path);
    // mkpath honours the umask; the folder must be private whatever it is.
    const QByteArray nativePath = QFile::encodeName(path);
    return isOwnFolder(nativePath) && ::chmod(nativePath.constData(), S_IRWXU) == 0;
}

} // namespace

VLTemporaryFolder &VLTemporaryFolder::shared()
{
    static VLTemporaryFolder folder(defaultPath(), defaultFallbackPath());
    return folder;
}

QString VLTemporaryFolder::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/Vellumo");
    return QDir::tempPath() + QStringLiteral("/Vellumo-") + QString::number(getuid());
}

QString VLTemporaryFolder::defaultFallbackPath()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return caches.isEmpty() ? QString() : caches + QStringLiteral("/Vellumo-temporary");
}

VLTemporaryFolder::VLTemporaryFolder(const QString &path, const QString &fallbackPath)
    : m_path(path)
{
    // In a shared temporary folder another user may have made the name first (or a link under it):
    // never stage files there, but in the folder of the user's own that every start takes then.
    if (!makePrivate(m_path))
        m_path = !fallbackPath.isEmpty() && makePrivate(fallbackPath) ? fallbackPath : QString();
    if (m_path.isEmpty()) {
        // Without a folder there is nothing to lock: every subfolder is refused instead.
        qWarning("No private temporary folder could be made at %s", qPrintable(path));
        return;
    }
    m_lockName
        = QStringLiteral("%1-%2%3").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16).arg(lockSuffix);
    m_lock = std::make_unique<QLockFile>(m_path + QLatin1Char('/') + m_lockName);
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

VLTemporaryFolder::~VLTemporaryFolder()
{
    if (m_lock)
        m_lock->unlock();
}

QString VLTemporaryFolder::path() const
{
    return m_path;
}

QString VLTemporaryFolder::subfolder(const QString &name) const
{
    if (m_path.isEmpty() || !VLPathComponent::isPlain(name))
        return {};
    const QString folder = m_path + QLatin1Char('/') + name;
    return makeOwnFolder(folder) ? folder : QString();
}

bool VLTemporaryFolder::makeOwnFolder(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(nativePath.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(nativePath.constData());
    ::mkdir(nativePath.constData(), S_IRWXU);
    return isOwnFolder(nativePath);
}

bool VLTemporaryFolder::removeSubfolder(const QString &name) const
{
    if (m_path.isEmpty() || !VLPathComponent::isPlain(name))
        return false;
    const QString path = m_path + QLatin1Char('/') + name;
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return isSoleInstance() && removeEntry(path);
}

bool VLTemporaryFolder::removeEntry(const QString &path)
{
    const QFileInfo entry(path);
    // A link is removed as a link: following it would empty whatever it points to.
    if (entry.isDir() && !entry.isSymLink())
        QDir(path).removeRecursively();
    else if (entry.exists() || entry.isSymLink())
        QFile::remove(path);
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

bool VLTemporaryFolder::isSoleInstance() const
{
    if (m_path.isEmpty())
        return false;
    const QStringList locks = QDir(m_path).entryList({QLatin1Char('*') + lockSuffix}, QDir::Files | QDir::Hidden);
    bool alone = true;
    for (const QString &name : locks) {
        if (name == m_lockName)
            continue;
        // A lock whose process has ended can be taken over; one whose process runs cannot.
        QLockFile other(m_path + QLatin1Char('/') + name);
        other.setStaleLockTime(0);
        if (other.tryLock(0))
            other.unlock();
        else
            alone = false;
    }
    return alone;
}
