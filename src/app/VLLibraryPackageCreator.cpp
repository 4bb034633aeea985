/*
 * Builds a new package through the replaceable calls in m_fileSystem and puts it in place with a
 * single rename. create() runs them in a fixed order: folder, images folder, store, version file,
 * then the trash for an occupied target, then the rename. Each call tells why it failed through a
 * string pointer, and create() joins that to a sentence naming the step.
 */
#include "app/VLLibraryPackageCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <QVariantMap>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "document/VLDocument.h"
#include "model/VLLibraryModel.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"

const QString VLLibraryPackageCreator::versionFileName = QStringLiteral(".version.xml");
const QString VLLibraryPackageCreator::versionKey = QStringLiteral("version");

namespace {

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

QString systemReason()
{
    // errno keeps the cause only until another call changes it, so this has to run right after the
    // call that failed.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool makeFolder(const QString &path, QString *reason)
{
    // The process's umask narrows 0777. A folder that is already there counts as a failure, so
    // success means that this call made it.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    setReason(reason, systemReason());
    return false;
}

bool writeFile(const QString &path, const QByteArray &data, QString *reason)
{
    // QSaveFile puts the data under the final name only on commit(), so a short write leaves no
    // partial file there.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    setReason(reason, file.errorString());
    return false;
}

bool moveToTrash(const QString &path, QString *reason)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    setReason(reason, file.errorString());
    return false;
}

bool renameFile(const QString &from, const QString &to, QString *reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    setReason(reason, systemReason());
    return false;
}

bool fail(QString *error, const QString &step, const QString &reason)
{
    // A step "S" with the reason "R" gives "S (R)"; without a reason it stays "S". The result is
    // false in either case, so callers can return it directly.
    if (error)
        *error = reason.isEmpty() ? step : QStringLiteral("%1 (%2)").arg(step, reason);
    return false;
}

} // namespace

VLLibraryPackageCreator::FileSystem VLLibraryPackageCreator::standardFileSystem()
{
    return {makeFolder, VLLibraryModel::createEmptyStore, writeFile, moveToTrash, renameFile};
}

VLLibraryPackageCreator::VLLibraryPackageCreator()
    : m_fileSystem(standardFileSystem())
{
}

QString VLLibraryPackageCreator::buildVersion()
{
    return QStringLiteral(VELLUMO_BUILD_VERSION);
}

QByteArray VLLibraryPackageCreator::versionFileData()
{
    return VLPropertyList::toData(QVariantMap {{versionKey, buildVersion()}}, VLPropertyList::Format::Xml);
}

bool VLLibraryPackageCreator::create(const QString &packagePath, bool replace, QString *error) const
{
    const QFileInfo target(packagePath);
    const QString name = target.fileName();
    // exists() follows links and answers false for a dangling one; isSymLink() makes such a link
    // count as occupied too.
    const bool occupied = target.exists() || target.isSymLink();
    if (occupied && !replace)
        return fail(error, VLLocalizedString(QStringLiteral("“%1” already exists.")).arg(name), {});

    // For a target "A.x" this is ".A.x-" and a UUID: the dot hides it, the UUID keeps two runs
    // apart. It lies beside the target because rename() does not work across file systems.
    const QString staging
        = target.dir().filePath(QStringLiteral(".%1-%2").arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QString reason;
    if (!m_fileSystem.makeFolder(staging, &reason)) {
        return fail(error,
            VLLocalizedString(QStringLiteral("The folder of the new library could not be made in “%1”."))
                .arg(QDir::toNativeSeparators(target.absolutePath())),
            reason);
    }
    // From here on a failure takes the staging folder away again.
    const auto abandon = [&](const QString &step) {
        // `reason` was filled before this cleanup, so whatever the removal does to errno cannot
        // change the text reported.
        QDir(staging).removeRecursively();
        return fail(error, step, reason);
    };
    const QDir package(staging);
    if (!m_fileSystem.makeFolder(package.filePath(VLDocument::imagesFolderName), &reason))
        return abandon(VLLocalizedString(QStringLiteral("The “images” folder of the new library could not be made.")));
    if (!m_fileSystem.makeStore(package.filePath(VLDocument::dataFileName), &reason))
        return abandon(VLLocalizedString(QStringLiteral("The empty library store could not be written.")));
    if (!m_fileSystem.writeFile(package.filePath(versionFileName), versionFileData(), &reason))
        return abandon(VLLocalizedString(QStringLiteral("The version file of the new library could not be written.")));
    // The old package goes only once the new one is complete.
    if (occupied && !m_fileSystem.moveToTrash(packagePath, &reason)) {
        return abandon(
            VLLocalizedString(QStringLiteral("“%1” could not be moved to the trash, so it was not replaced."))
                .arg(name));
    }
    if (!m_fileSystem.rename(staging, packagePath, &reason)) {
        return abandon(
            VLLocalizedString(QStringLiteral("The new library could not be put in place as “%1”.")).arg(name));
    }
    return true;
}
