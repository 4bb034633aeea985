#include "export/writers/VLExportFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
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

VLExportFolder::StepHook &stepHook()
{
    static VLExportFolder::StepHook shared;
    return shared;
}

bool &swapsInOneStep()
{
    static bool swaps = true;
    return swaps;
}

void reached(VLExportFolder::ReplaceStep step)
{
    if (stepHook())
        stepHook()(step);
}

// The hidden names beside a destination: the fresh folder of an export (QTemporaryDir's six
// letters and digits), and an old export renamed aside while a new one takes its place.
const QString workSuffix = QStringLiteral("-XXXXXX");
const QString asideSuffix = QStringLiteral("-replaced-");

QString hiddenPrefix(const QString &name)
{
    return QLatin1Char('.') + name;
}

QRegularExpression hiddenPattern(const QString &name, const QString &middle)
{
    return QRegularExpression(QStringLiteral("^%1%2[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(hiddenPrefix(name)),
                                      QRegularExpression::escape(middle)));
}

bool removeEntry(const QString &path)
{
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// A name beside the destination that nothing has yet.
QString freeAsideName(const QDir &folder, const QString &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString candidate = hiddenPrefix(name) + asideSuffix;
        for (int index = 0; index < 6; ++index)
            candidate += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QFileInfo entry(folder.filePath(candidate));
        if (!entry.exists() && !entry.isSymLink())
            return entry.filePath();
    }
}

// Swaps the two entries in one step, where the file system can.
bool exchange(const QString &first, const QString &second)
{
    if (!swapsInOneStep())
        return false;
    return ::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
               QFile::encodeName(second).constData(), RENAME_EXCHANGE)
        == 0;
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
    clearLeftovers();
    if (target.exists() || target.isSymLink()) {
        if (existing == Existing::Refuse) {
            fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d already exists.")).arg(target.fileName()));
            return;
        }
    }
    m_folder = std::make_unique<QTemporaryDir>(
        target.absoluteDir().filePath(hiddenPrefix(target.fileName()) + workSuffix));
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

void VLExportFolder::clearLeftovers() const
{
    const QFileInfo target(m_destination);
    const QDir folder = target.absoluteDir();
    const QRegularExpression work = hiddenPattern(target.fileName(), QStringLiteral("-"));
    const QRegularExpression aside = hiddenPattern(target.fileName(), asideSuffix);
    bool destinationThere = target.exists() || target.isSymLink();
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (aside.match(name).hasMatch()) {
            // Killed between its two renames: the old export is whole, only renamed.
            if (!destinationThere && QDir().rename(path, m_destination))
                destinationThere = true;
            else
                removeEntry(path);
        } else if (work.match(name).hasMatch()) {
            removeEntry(path);
        }
    }
}

bool VLExportFolder::replaceWithoutTrash()
{
    const QString fresh = m_folder->path();
    // The fresh folder's name then holds the old export.
    if (exchange(fresh, m_destination)) {
        reached(ReplaceStep::NewMovedIn);
        m_folder->setAutoRemove(false);
        m_folder.reset();
        // What cannot be removed now goes at the next export of this name.
        removeEntry(fresh);
        return true;
    }
    const QString aside = freeAsideName(QFileInfo(m_destination).absoluteDir(), QFileInfo(m_destination).fileName());
    if (!QDir().rename(m_destination, aside))
        return fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d could not be replaced.")).arg(fileName(m_destination)));
    reached(ReplaceStep::OldMovedAside);
    if (!QDir().rename(fresh, m_destination)) {
        QDir().rename(aside, m_destination);
        return fail(VLLocalizedString(QStringLiteral("The export could not be moved to \u201c%1\u201d."))
                        .arg(fileName(m_destination)));
    }
    m_folder->setAutoRemove(false);
    m_folder.reset();
    reached(ReplaceStep::NewMovedIn);
    // What cannot be removed now goes at the next export of this name.
    removeEntry(aside);
    return true;
}

bool VLExportFolder::commit()
{
    if (!isValid())
        return false;
    const QFileInfo target(m_destination);
    const bool exists = target.exists() || target.isSymLink();
    // The destination may have appeared while the export ran.
    if (exists && m_existing == Existing::Refuse)
        return fail(VLLocalizedString(QStringLiteral("\u201c%1\u201d already exists.")).arg(target.fileName()));
    if (exists && !(trash() ? trash()(m_destination) : QFile::moveToTrash(m_destination)))
        return replaceWithoutTrash();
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

void VLExportFolder::setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void VLExportFolder::setSwapsInOneStep(bool swaps)
{
    swapsInOneStep() = swaps;
}
