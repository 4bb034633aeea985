#include "export/writers/VLExportFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "export/writers/VLExportImage.h"
#include "foundation/VLFileBatch.h"
#include "foundation/VLParallelRuns.h"
#include "platform/VLLocalizedString.h"

namespace {

// A temporary folder is made for its owner alone; the export is for the user to open and share.
constexpr QFile::Permissions folderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

VLExportFolder::Trash &trash()
{
    static VLExportFolder::Trash shared;
    return shared;
}

// Entries are made on the threads that write them: pages laid out, pictures scaled and encoded,
// work that keeps every processor busy beside the system's making of the files.
constexpr std::size_t mostEntryThreads = 8;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

VLExportFolder::VLExportFolder(const QString &destination, Existing existing)
    : m_destination(QFileInfo(destination).absoluteFilePath())
    , m_existing(existing)
{
    const QFileInfo target(m_destination);
    if (destination.isEmpty() || target.fileName().isEmpty()) {
        fail(VLLocalizedString(QStringLiteral("No folder name was given for the export.")));
        return;
    }
    if (target.exists() || target.isSymLink()) {
        if (existing == Existing::Refuse) {
            fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d already exists.")).arg(target.fileName()));
            return;
        }
    }
    m_folder = std::make_unique<QTemporaryDir>(
        target.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX").arg(target.fileName())));
    if (!m_folder->isValid()) {
        const QString reason = m_folder->errorString();
        m_folder.reset();
        fail(VLLocalizedString(QStringLiteral("The folder \u201c%1\u201d could not be made in \u201c%2\u201d: %3"))
                 .arg(target.fileName(), target.absolutePath(), reason));
        return;
    }
    QFile::setPermissions(m_folder->path(), folderPermissions);
}

VLExportFolder::~VLExportFolder() = default;

QString VLExportFolder::path() const
{
    return m_folder ? m_folder->path() : QString();
}

QString VLExportFolder::filePath(const QString &name) const
{
    return m_folder ? m_folder->filePath(name) : QString();
}

bool VLExportFolder::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool VLExportFolder::makeSubfolder(const QString &name)
{
    if (!isValid())
        return false;
    if (!QDir(path()).mkdir(name))
        return fail(VLLocalizedString(QStringLiteral("The folder \u201c%1\u201d could not be made.")).arg(name));
    QFile::setPermissions(filePath(name), folderPermissions);
    return true;
}

// The files go into the fresh folder, which is removed whole when anything fails, so each is written
// plainly: a save file per page would sync the disk a thousand times for a large export.
QString VLExportFolder::savedFile(const QString &name, const QByteArray &data) const
{
    return VLFileBatch::saved(filePath(name), data);
}

QString VLExportFolder::savedImage(const QString &name, const QImage &image, const QByteArray &format) const
{
    QFile file(filePath(name));
    QString encoderError;
    // The flush, not the close, reports a full disk.
    if (!file.open(QIODevice::WriteOnly) || !VLExportImage::encode(image, format, file, &encoderError) || !file.flush())
        return encoderError.isEmpty() ? file.errorString() : encoderError;
    return {};
}

bool VLExportFolder::failedFile(const QString &name, const QString &reason)
{
    return fail(VLLocalizedString(QStringLiteral("The file \u201c%1\u201d could not be saved: %2")).arg(name, reason));
}

bool VLExportFolder::failedImage(const QString &name, const QString &reason)
{
    return fail(
        VLLocalizedString(QStringLiteral("The picture \u201c%1\u201d could not be saved: %2")).arg(name, reason));
}

bool VLExportFolder::writeFile(const QString &name, const QByteArray &data)
{
    if (!isValid())
        return false;
    const QString reason = savedFile(name, data);
    return reason.isEmpty() || failedFile(name, reason);
}

bool VLExportFolder::writeImage(const QString &name, const QImage &image, const QByteArray &format)
{
    if (!isValid())
        return false;
    const QString reason = savedImage(name, image, format);
    return reason.isEmpty() || failedImage(name, reason);
}

bool VLExportFolder::writeFiles(const QList<File> &files)
{
    return writeFiles(files.size(), [&files](qsizetype at) { return files.at(at); });
}

bool VLExportFolder::writeFiles(qsizetype count, const std::function<File(qsizetype index)> &make)
{
    return writeEntries(count, [&make](qsizetype at) { return Entry {{make(at)}, {}}; });
}

bool VLExportFolder::writeImages(const QList<Image> &images)
{
    return writeImages(images.size(), [&images](qsizetype at) { return QList<Image> {images.at(at)}; });
}

bool VLExportFolder::writeImages(
    qsizetype count, const std::function<QList<Image>(qsizetype index)> &make, const std::function<void()> &beside)
{
    return writeEntries(
        count,
        [&make](qsizetype at) {
            return Entry {{}, make(at)};
        },
        beside);
}

bool VLExportFolder::writeEntries(
    qsizetype count, const std::function<Entry(qsizetype index)> &make, const std::function<void()> &beside)
{
    if (!isValid())
        return false;
    // What failed in each entry, in the entry's own place: each entry is written by one thread, and
    // these are read once all are done.
    struct Failed
    {
        QString name;
        bool picture = false;
    };
    std::vector<Failed> failed(std::size_t(std::max<qsizetype>(count, 0)));
    const VLFileBatch::Failure failure = VLFileBatch::saveAll(
        count,
        [&](qsizetype at) {
            const Entry entry = make(at);
            for (const File &file : entry.files) {
                QString reason = savedFile(file.name, file.data);
                if (!reason.isEmpty()) {
                    failed[std::size_t(at)] = {file.name, false};
                    return reason;
                }
            }
            for (const Image &image : entry.images) {
                QString reason = savedImage(image.name, image.image, image.format);
                if (!reason.isEmpty()) {
                    failed[std::size_t(at)] = {image.name, true};
                    return reason;
                }
            }
            return QString();
        },
        beside, VLParallelRuns::processorThreads(mostEntryThreads));
    if (!failure)
        return true;
    const Failed &first = failed[std::size_t(failure.index)];
    return first.picture ? failedImage(first.name, failure.reason) : failedFile(first.name, failure.reason);
}

bool VLExportFolder::discardDestination()
{
    const QFileInfo target(m_destination);
    if (!target.exists() && !target.isSymLink())
        return true;
    if (trash() ? trash()(m_destination) : QFile::moveToTrash(m_destination))
        return true;
    if (target.isDir() && !target.isSymLink())
        return QDir(m_destination).removeRecursively();
    return QFile::remove(m_destination);
}

bool VLExportFolder::commit()
{
    if (!isValid())
        return false;
    const QFileInfo target(m_destination);
    // The destination may have appeared while the export ran.
    if ((target.exists() || target.isSymLink()) && m_existing == Existing::Refuse)
        return fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d already exists.")).arg(target.fileName()));
    if (!discardDestination())
        return fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d could not be replaced.")).arg(target.fileName()));
    if (!QDir().rename(m_folder->path(), m_destination))
        return fail(VLLocalizedString(QStringLiteral("The export could not be moved to \u201c%1\u201d."))
                        .arg(fileName(m_destination)));
    m_folder->setAutoRemove(false);
    m_folder.reset();
    return true;
}

void VLExportFolder::setTrash(Trash replacement)
{
    trash() = std::move(replacement);
}
