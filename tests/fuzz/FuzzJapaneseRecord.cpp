/*
 * Reads the input into an empty dictionary, then checks the ranges, pairings and keys of what was
 * written.
 */
#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"
#include "fetch/catalogues/VLJapaneseRecord.h"

#include <cstdlib>

// The JSON record as the search service sent it, every key requested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once per process and reused, since the list does not depend on the input.
    static const QStringList keys = VLFetcherBooksNationalDietLibrary_JP().fetchableKeys();
    QVariantMap dict;
    VLJapaneseRecord::read(VLFuzz::bytes(data, size), dict, keys);
    const QVariant pages = dict.value(QStringLiteral("pages"));
    // A value that does not convert gives 0 from toInt(), so it fails the lower bound too.
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 9999))
        abort();
    const QVariant flag = dict.value(QStringLiteral("datePublishedBitFlag"));
    if (dict.contains(QStringLiteral("datePublished")) != flag.isValid())
        abort();
    if (flag.isValid()
        && ((flag.toInt() != 1 && flag.toInt() != 2) || !dict.value("datePublished").toDateTime().isValid()))
        abort();
    const QVariant authors = dict.value(QStringLiteral("authors"));
    if (authors.isValid() && authors.toStringList().isEmpty())
        abort();
    for (auto entry = dict.cbegin(); entry != dict.cend(); ++entry) {
        // The requested list is also the list of permitted keys, so the date flag must be among
        // the fetchable keys as well.
        if (!keys.contains(entry.key()))
            abort();
    }
    return 0;
}
