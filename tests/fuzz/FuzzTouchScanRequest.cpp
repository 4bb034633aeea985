#include <QDir>
#include <QFileInfo>

#include "FuzzInput.h"
#include "scan/phone/VLTouchScanRequest.h"
#include "sharing/VLSharingRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray target = VLFuzz::bytes(data, size);
    const std::optional<QString> code = VLTouchScanRequest::code(target);
    // Only a scan request gives a code, and never a blank one.
    if (code && (!target.contains(VLTouchScanRequest::pathMarker) || code->trimmed().isEmpty()))
        abort();

    // The shared folder's server reads every target too.
    const std::optional<qint64> id = VLSharingRequest::libraryId(target);
    if (id && (target.startsWith(VLSharingRequest::ignoredPrefix) || !target.contains('=')))
        abort();
    static const QString folder = QFileInfo(QDir::tempPath()).canonicalFilePath();
    const VLSharingRequest::Resolution resolved = VLSharingRequest::resolve(folder, target);
    if (resolved.status == 200 && !resolved.path.startsWith(folder + QLatin1Char('/')))
        abort();
    return 0;
}
