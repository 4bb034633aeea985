#include <cstdlib>

#include "FuzzInput.h"
#include "batch/VLCodeListFile.h"
#include "foundation/StringCategory.h"

// The bytes of a file dropped on the multiple add sheet: either refused as a whole or split into
// lines that hold no line break and together hold every character of the text; read a piece at a
// time, the same lines or the same refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = VLFuzz::bytes(data, size);
    const std::optional<QStringList> lines = VLCodeListFile::linesFromData(bytes);
    std::optional<VLCodeListFile::Lines> pieces = VLCodeListFile::linesOfData(bytes);
    if (pieces.has_value() != lines.has_value())
        abort();
    if (!lines)
        return 0;
    QStringView piecesLine;
    for (const QString &line : *lines) {
        if (!pieces->next(piecesLine) || piecesLine != line)
            abort();
    }
    if (pieces->next(piecesLine))
        abort();
    if (lines->isEmpty())
        abort();
    for (const QString &line : *lines) {
        if (line.contains(u'\n') || line.contains(u'\r'))
            abort();
        VLCategory::containsNonWhitespace(line);
    }
    return 0;
}
