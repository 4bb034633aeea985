#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzInput.h"
#include "sharing/VLSharingRequest.h"

namespace {

// A shared folder as the server finds it: a list file, a library's folder with its files, a FIFO
// (whose opening would wait for a writer), a link out of the folder and one into it.
const QString &sharedFolder()
{
    static QTemporaryDir root;
    static const QString folder = [] {
        const QDir top(root.path());
        top.mkpath(QStringLiteral("shared/42"));
        const QDir shared(top.filePath(QStringLiteral("shared")));
        for (const QString &name : {QStringLiteral("sharedLibraries.xml"), QStringLiteral("42/42.zip"),
                 QStringLiteral("42/info.xml"), QStringLiteral("outside.txt")}) {
            QFile file(name == QLatin1String("outside.txt") ? top.filePath(name) : shared.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write("bytes");
        }
        ::mkfifo(QFile::encodeName(shared.filePath(QStringLiteral("42/pipe.xml"))).constData(), 0600);
        QFile::link(top.filePath(QStringLiteral("outside.txt")), shared.filePath(QStringLiteral("42/out.txt")));
        QFile::link(shared.filePath(QStringLiteral("42/info.xml")), shared.filePath(QStringLiteral("in.xml")));
        return QFileInfo(shared.path()).canonicalFilePath();
    }();
    return folder;
}

} // namespace

// What the shared folder's server answers for a request target: a plain file below the folder,
// handed over open, or a status; never a wait, whatever the target names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &folder = sharedFolder();
    const VLWebAnswer answer = VLSharingRequest::answer(folder, VLFuzz::bytes(data, size));
    if (answer.fileDescriptor < 0) {
        if (answer.status == 200)
            abort();
        return 0;
    }
    struct stat info {};
    const bool plainFile = ::fstat(answer.fileDescriptor, &info) == 0 && S_ISREG(info.st_mode);
    ::close(answer.fileDescriptor);
    if (answer.status != 200 || !plainFile || answer.fileSize != quint64(info.st_size))
        abort();
    return 0;
}
