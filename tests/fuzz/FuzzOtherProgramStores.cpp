#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzInput.h"
#include "import/readers/VLImportBKStore.h"
#include "import/readers/VLImportLMStore.h"
#include "import/readers/VLImportPDCatalogue.h"

// The first byte picks the reader and the kind (the BK store, the PD store of books, albums or
// movies, or the LM store of books, albums or movies); the other bytes are the store file. Whatever
// they hold, the reading ends, and a failed reading gives no records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QTemporaryDir folder;
    const int choice = data[0] % 7;
    const QString store = choice == 0 ? VLImportBKStore::storePath(folder.path())
                                      : QDir(folder.path()).filePath(QStringLiteral("Database.pediadata"));
    for (const char *suffix : {"", "-journal", "-wal"})
        QFile::remove(store + QLatin1String(suffix));
    QFile file(store);
    if (!file.open(QIODevice::WriteOnly) || file.write(VLFuzz::bytes(data + 1, size - 1)) != qint64(size - 1))
        abort();
    file.close();

    static const char *const itemTypes[] = {"Book", "Album", "Movie"};
    VLImportReading reading;
    if (choice == 0)
        reading = VLImportBKStore::read(folder.path()).records;
    else if (choice <= 3)
        reading = VLImportPDCatalogue::read({folder.path(), store}, QString::fromLatin1(itemTypes[choice - 1]));
    else
        reading = VLImportLMStore::read(store, QString::fromLatin1(itemTypes[choice - 4]));
    if (!reading.failure.isEmpty() && !reading.records.isEmpty())
        abort();
    return 0;
}
