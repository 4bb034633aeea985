#include "FuzzInput.h"
#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "fetch/advertising/VLProductServiceAnswer.h"

#include <QUrl>
#include <cstdlib>
#include <utility>

// The first byte picks the country; the rest is the service's answer as it arrived. An answer
// that passes the gate is read with every key requested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QList<VLFetcherAlbumsAmazonXML::Row> &rows = VLFetcherAlbumsAmazonXML::rows();
    const VLProductServiceAnswer::Gate answer = VLProductServiceAnswer::open(VLFuzz::bytes(data + 1, size - 1));
    if (answer.text.has_value() == !answer.failure.isEmpty())
        abort();
    if (!answer.text)
        return 0;
    VLFetcherAlbumsAmazonXML album(rows.at(data[0] % rows.size()));
    album.setRequestedFetchKeys(album.fetchableKeys());
    album.readAnswer(*answer.text);
    const QVariant price = std::as_const(album).dict().value(QStringLiteral("price"));
    if (price.isValid() && (price.toDouble() < 0 || price.toDouble() >= 10000))
        abort();
    // Only cover pages are queued, each with the address to fetch, largest first.
    qsizetype previous = -1;
    for (const QString &page : std::as_const(album).fetchKeys()) {
        const qsizetype rank = QStringList {"imageLarge", "imageMedium", "imageSmall"}.indexOf(page);
        if (rank <= previous || !std::as_const(album).fetchDict().value(page).toUrl().isValid())
            abort();
        previous = rank;
    }
    return 0;
}
