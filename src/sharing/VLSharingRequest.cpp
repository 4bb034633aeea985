/*
 * Reads the server's raw request targets: one function takes a library number from the undecoded
 * bytes, the others lead from a target to an open file. answer() lets resolve() settle path and
 * status first, opens only a path that came back with 200, and takes type and size from what was
 * found. Nothing is kept between calls.
 */
#include "sharing/VLSharingRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace VLSharingRequest {

// Works on raw bytes, so "/x=-42z" gives -42, while "/x=%2012" gives 0 because "%" ends the number
// before a digit is read.
std::optional<qint64> libraryId(const QByteArray &target)
{
    if (target.startsWith(ignoredPrefix))
        return std::nullopt;
    const qsizetype equals = target.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    qsizetype at = equals + 1;
    while (at < target.size() && (target.at(at) == ' ' || (target.at(at) >= '\t' && target.at(at) <= '\r')))
        ++at;
    bool negative = false;
    if (at < target.size() && (target.at(at) == '+' || target.at(at) == '-')) {
        negative = target.at(at) == '-';
        ++at;
    }
    qint64 value = 0;
    for (; at < target.size() && target.at(at) >= '0' && target.at(at) <= '9'; ++at) {
        const int digit = target.at(at) - '0';
        // Tested before the multiplication, since signed overflow is undefined. 922337203685477580
        // may still take a 7 but not an 8; the lowest qint64 is refused too, as the sign is
        // applied last.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

Resolution resolve(const QString &canonicalFolder, const QByteArray &target)
{
    if (canonicalFolder.isEmpty())
        return {};
    const qsizetype query = target.indexOf('?');
    // The query is cut off before decoding, so an encoded "%3F" stays part of the file name.
    const QByteArray decoded = QByteArray::fromPercentEncoding(query < 0 ? target : target.left(query));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(decoded);
    if (utf8.hasError())
        return {400, {}};
    if (decoded.contains('\0'))
        return {};
    QStringList parts;
    // Empty parts are dropped: "//a///b.zip" leads to the same file as "/a/b.zip".
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        parts << part;
    }
    if (parts.isEmpty())
        return {};
    const QFileInfo file(canonicalFolder + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps a sibling such as "/data/shared2" from passing as being below
    // "/data/shared".
    if (canonical.isEmpty() || !canonical.startsWith(canonicalFolder + QLatin1Char('/')) || QFileInfo(canonical).isDir())
        return {};
    return {200, canonical};
}

VLWebAnswer answer(const QString &canonicalFolder, const QByteArray &target)
{
    const Resolution resolution = resolve(canonicalFolder, target);
    if (resolution.status != 200)
        return {resolution.status, {}, {}};
    // The canonical path has no link left in it, and a link put in the file's place since is not
    // followed; what is opened is then checked to be a plain file. Opening never waits: a FIFO or
    // a device opened for reading could hold the server's only thread until a writer comes.
    const int descriptor
        = ::open(QFile::encodeName(resolution.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return {};
    struct stat info {};
    // Asks the open descriptor rather than the path, so the check holds for the very file that is
    // served.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {};
    }
    VLWebAnswer answer;
    answer.status = 200;
    const QString suffix = QFileInfo(resolution.path).suffix().toLower();
    answer.contentType = suffix == QLatin1String("zip") ? QByteArrayLiteral("application/zip")
        : suffix == QLatin1String("xml")                ? QByteArrayLiteral("text/xml; charset=utf-8")
                                                        : QByteArrayLiteral("application/octet-stream");
    // On success the descriptor stays open and leaves with the answer.
    answer.fileDescriptor = descriptor;
    answer.fileSize = quint64(info.st_size);
    return answer;
}

} // namespace VLSharingRequest
