#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "FuzzInput.h"
#include "import/readers/VLImportLMExport.h"

// The first byte picks the kind (books, albums, movies); the other bytes are the export. Whatever
// they hold, the reading ends; a failed reading gives no records, and a document that counts gives
// as many records as it counts (or none, when it holds no item of the kind).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QTemporaryDir folder;
    static const char *const itemTypes[] = {"Book", "Album", "Movie"};
    const QString itemType = QString::fromLatin1(itemTypes[data[0] % 3]);
    const QString path = VLImportLMExport::exportPath(folder.path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(VLFuzz::bytes(data + 1, size - 1)) != qint64(size - 1))
        abort();
    file.close();

    const std::optional<qint64> count = VLImportLMExport::count(path, itemType);
    const VLImportLMExport::Reading reading = VLImportLMExport::read(folder.path(), itemType);
    if (!reading.records.failure.isEmpty() && !reading.records.records.isEmpty())
        abort();
    if (count.has_value() != reading.records.failure.isEmpty())
        abort();
    if (count && reading.records.records.size() != *count)
        abort();
    return 0;
}
