#include <cstdlib>

#include "FuzzInput.h"
#include "batch/VLCodeListFile.h"
#include "foundation/StringCategory.h"

// The bytes of a file dropped on the multiple add sheet: either refused as a whole or split into
// lines that hold no line break and together hold every character of the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QStringList> lines = VLCodeListFile::linesFromData(VLFuzz::bytes(data, size));
    if (!lines)
        return 0;
    if (lines->isEmpty())
        abort();
    for (const QString &line : *lines) {
        if (line.contains(u'\n') || line.contains(u'\r'))
            abort();
        VLCategory::containsNonWhitespace(line);
    }
    return 0;
}
