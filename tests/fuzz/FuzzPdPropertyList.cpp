#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzInput.h"
#include "import/readers/VLImportPDCatalogue.h"

// The bytes are the PD program's "info.xml", read for each kind of library. A file that is read
// gives one record per dictionary entry; one that is not gives none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("info.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(VLFuzz::bytes(data, size)) != qint64(size))
        abort();
    file.close();
    for (const char *itemType : {"Book", "Album", "Movie"}) {
        const VLImportReading reading
            = VLImportPDCatalogue::read({folder.path(), path}, QString::fromLatin1(itemType));
        const std::optional<qint64> count = VLImportPDCatalogue::count({folder.path(), path});
        if (!reading.failure.isEmpty() && (!reading.records.isEmpty() || count))
            abort();
        if (count && reading.records.size() > *count)
            abort();
    }
    return 0;
}
