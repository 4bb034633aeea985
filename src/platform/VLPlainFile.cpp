/*
 * Checks the opened descriptor rather than the path, so that the file examined is the very one
 * read, even if the path is replaced in between.
 */
#include "platform/VLPlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool VLPlainFile::openForReading(QFile &file, const QString &path)
{
    if (file.isOpen())
        file.close();
    if (path.isEmpty())
        return false;
    // Without O_NONBLOCK, opening a pipe would wait for a writer before fstat could refuse it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status
    {
    };
    // The QFile owns the descriptor only once open() has succeeded with AutoCloseHandle; on the
    // other ways out it is closed here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

bool VLPlainFile::isPlainFile(const QString &path)
{
    struct stat status
    {
    };
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray VLPlainFile::contents(const QString &path)
{
    QFile file;
    if (!openForReading(file, path))
        return {};
    QByteArray data = file.readAll();
    // An error part way discards the bytes already read, so a shortened file is not returned.
    if (file.error() != QFileDevice::NoError)
        return {};
    return data;
}
