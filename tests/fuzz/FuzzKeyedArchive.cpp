#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "FuzzInput.h"
#include "import/readers/VLOLDLibrary.h"

// The bytes as a library file of the first version, counted and then read fully. Whatever they
// hold, counting writes no file, a library read fully holds no more than it counted, and a file
// that holds nothing leaves no cover behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir covers;
    const QByteArray bytes = VLFuzz::bytes(data, size);
    QDir folder(covers.path());

    const std::optional<VLOLDLibrary> counted = VLOLDLibrary::count(bytes);
    if (!folder.isEmpty())
        abort();
    const std::optional<VLOLDLibrary> read = VLOLDLibrary::read(bytes, covers.path());
    if (!read && !folder.isEmpty())
        abort();
    if (read && (!counted || read->itemCount() != counted->itemCount()))
        abort();
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
    return 0;
}
