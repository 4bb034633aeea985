/*
 * Splits the input into four markers and a page, then runs the field cutters twice over them on
 * one fetcher. All calls share one key, so later calls meet whatever earlier ones stored. The
 * stored keys are checked once, after both passes.
 */
#include "FuzzInput.h"
#include "fetch/VLFetcher.h"

#include <cstdlib>
#include <utility>

// The first four lines are the markers (start, end, sub start, sub end), the rest the page. Every
// field cutter reads it; only the requested key may be written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = VLFuzz::text(data, size);
    QStringList lines = input.split(QLatin1Char('\n'));
    // Padding to five lines keeps the four marker look-ups in range on short input: "a" and "b" on
    // two lines become two markers, two empty markers and an empty page.
    while (lines.size() < 5)
        lines.append(QString());
    const QString page = lines.mid(4).join(QLatin1Char('\n'));
    const QString key = QStringLiteral("k");
    VLFetcher fetcher;
    fetcher.setRequestedFetchKeys({key});
    // The markers are references into lines, so the list must not change after this point.
    const QString &start = lines.at(0);
    const QString &end = lines.at(1);
    const QString &subStart = lines.at(2);
    const QString &subEnd = lines.at(3);
    for (bool flag : {false, true}) {
        fetcher.updateStringForKey(key, page, start, end);
        fetcher.updateStringForKey(key, page, start, end, subStart, subEnd);
        fetcher.updateMultipleStringForKey(key, page, start, end, flag);
        fetcher.updateMultipleStringForKey(key, page, start, end, subStart, subEnd, flag);
        fetcher.updatePriceForKey(key, page, start, end, flag ? std::optional(100.0) : std::nullopt);
        fetcher.updatePriceForKey(key, page, start, end, subStart, subEnd, 100.0);
        fetcher.updateYearForKey(key, page, start, end, flag);
        fetcher.updateYearForKey(key, page, start, end, subStart, subEnd, flag);
        fetcher.updateIntegerForKey(key, page, start, end);
        fetcher.updateIntegerForKey(key, page, start, end, subStart, subEnd);
        fetcher.updateDateForKey(key, page, start, end);
        fetcher.updateDateForKey(key, page, start, end, subStart, subEnd);
    }
    for (const QString &written : std::as_const(fetcher).dict().keys()) {
        // With the key "k", only "k" and "kBitFlag" may appear.
        if (written != key && written != key + QStringLiteral("BitFlag"))
            abort();
    }
    // Decoding takes the raw bytes, marker lines included, as text() has already decoded its copy.
    VLFetcher::stringFromWebData(VLFuzz::bytes(data, size), {"UTF-8", "Shift_JIS", "windows-1250"});
    return 0;
}
