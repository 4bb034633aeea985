#include "FuzzInput.h"
#include "fetch/productpages/VLFetcherAmazon.h"

#include <cstdlib>

namespace {

// The scraper with every key it treats specially requested.
class FuzzFetcher : public VLFetcherAmazon
{
public:
    FuzzFetcher() { setRequestedFetchKeys({"title", "format", "artists", "tracks", "image", "asin"}); }
    QString site() const override { return QStringLiteral("AmazonUS"); }
};

} // namespace

// The first byte picks the country (one more than there are, for an unknown one); the rest is the
// page as the site sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList &locales = VLFetcherAmazon::locales;
    const QString locale = locales.value(data[0] % (locales.size() + 1), QStringLiteral("BR"));
    const QByteArray bytes = VLFuzz::bytes(data + 1, size - 1);
    const std::optional<QString> page = VLFetcher::stringFromWebData(bytes);
    FuzzFetcher fetcher;
    QVariantMap result = fetcher.dictionaryForString(page, locale, QUrl(QStringLiteral("https://www.amazon.com/dp/X")));
    // Converted in the bulleted layout; the table layout keeps the page's text.
    const QVariant duration = result.value(QStringLiteral("duration"));
    if (duration.typeId() == QMetaType::LongLong && (duration.toLongLong() < 1 || duration.toLongLong() > 999))
        abort();
    if (page) {
        fetcher.processTitleForAlbumsWithResultDictionary(result);
        fetcher.processFormatForMoviesWithString(*page);
        fetcher.processImagesFromMainSourceString(page);
    }
    return 0;
}
