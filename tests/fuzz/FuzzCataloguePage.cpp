#include "FuzzInput.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"

#include <cstdlib>
#include <memory>

namespace {

// The catalogues and the page keys they read.
std::unique_ptr<VLCatalogueFetcher> catalogue(uint8_t selector)
{
    if (selector % 2 == 0)
        return std::make_unique<VLFetcherBooksLOC>();
    return std::make_unique<VLFetcherBooksNationalLibraryOfAustralia>();
}

} // namespace

// The first byte picks the catalogue (bit 0) and its page (bit 1: the search or the record); the
// rest is the page as the site sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::unique_ptr<VLCatalogueFetcher> made = catalogue(data[0]);
    VLCatalogueFetcher *fetcher = made.get();
    const VLCatalogueFetcher &read = *made;
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    // A fetch of a code queues the search page as a real one does; the page then comes from here.
    fetcher->startFetching({{QStringLiteral("originalIsbn"), QStringLiteral("0394529235")}});
    fetcher->cancelFetch();
    const QString pageKey = (data[0] & 2) ? QStringLiteral("marcPage") : QStringLiteral("firstPage");
    const qsizetype queued = read.fetchKeys().size();
    fetcher->readPage(pageKey, VLFuzz::bytes(data + 1, size - 1));

    const QVariantMap &dict = read.dict();
    const QVariant pages = dict.value(QStringLiteral("pages"));
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 99999))
        abort();
    // A page queues at most the one page after it, and only an address on the web.
    if (read.fetchKeys().size() > queued + 1)
        abort();
    const QUrl next = read.fetchDict().value(QStringLiteral("marcPage")).toUrl();
    if (read.fetchKeys().size() > queued && (next.isRelative() || next.host().isEmpty()))
        abort();
    return 0;
}
