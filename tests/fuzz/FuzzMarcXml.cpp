/*
 * Parses the input into one dictionary and then checks only that dictionary, so a malformed record
 * may leave it empty but not inconsistent; a breach ends in abort(), which the fuzzer records as a
 * crash.
 */
#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLXMLParserLOC.h"

#include <cstdlib>

// The MARC-XML reader over a record as a catalogue sent it, every key requested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList keys = VLFetcherBooksLOC().fetchableKeys();
    QVariantMap dict;
    VLXMLParserLOC::read(VLFuzz::bytes(data, size), dict, keys);
    const QVariant pages = dict.value(QStringLiteral("pages"));
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 99999))
        abort();
    // The date and its flag are stored together or not at all.
    if (dict.contains(QStringLiteral("datePublished")) != dict.contains(QStringLiteral("datePublishedBitFlag")))
        abort();
    // A missing list passes, an empty one aborts.
    for (const char *list : {"authors", "locSubjects"}) {
        const QVariant value = dict.value(QLatin1String(list));
        if (value.isValid() && value.toStringList().isEmpty())
            abort();
    }
    for (auto entry = dict.cbegin(); entry != dict.cend(); ++entry) {
        if (!keys.contains(entry.key()))
            abort();
    }
    return 0;
}
