#include "export/writers/VLExportWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/VLLocalizedString.h"

namespace {

bool failed(const QString &path, const QString &reason, QString *error)
{
    if (error)
        *error = VLLocalizedString(QStringLiteral("The file \"%1\" could not be saved: %2"))
                     .arg(QFileInfo(path).fileName(), reason);
    return false;
}

} // namespace

bool VLExportWriter::saveFile(const QByteArray &data, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(path, file.errorString(), error);
    // A short file is written from the buffer only when committed, and a full disk then goes
    // unreported by the commit: the buffer is flushed first, so that the failure is seen.
    if (file.write(data) != data.size() || !file.flush() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(path, reason, error);
    }
    return true;
}

bool VLExportWriter::writeFolder(const QString &destination, VLExportFolder::Existing existing,
    const std::function<void(VLExportFolder &folder)> &fill, QString *error)
{
    VLExportFolder folder(destination, existing);
    if (folder.isValid())
        fill(folder);
    const bool written = folder.commit();
    if (!written && error)
        *error = folder.error();
    return written;
}
