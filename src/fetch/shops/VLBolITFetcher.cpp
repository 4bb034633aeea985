/*
 * Fetches one search page for a code and reads the goods from it. queueFirstPages() queues the
 * page under mainPage; readPageOfKey() decodes it and takes the title, the detail blocks, whatever
 * readGoods() adds, the price and the cover's address, in that order. The derived fetcher steers
 * this through searchCode(), detailRows() and readGoods(). The text is walked from front to back
 * by position, and results gather in the fetcher's dictionary.
 */
#include "fetch/shops/VLBolITFetcher.h"

#include <QDate>
#include <utility>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLBolITFetcher::mainPage = QStringLiteral("main");

VLBolITFetcher::VLBolITFetcher(const Identity &identity, QString category, QObject *parent)
    : VLShopFetcher(identity, parent)
    , m_category(std::move(category))
{
}

std::optional<QDateTime> VLBolITFetcher::publicationDay(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    // The parts stay 64 bits wide until the ranges below have passed, so the casts to int lose
    // nothing.
    const qlonglong day = integerValue(parts.at(0));
    const qlonglong month = integerValue(parts.at(1));
    const qlonglong year = integerValue(parts.at(2));
    // "31/02/2004" is no day of February rather than one of March.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31
        || !QDate::isValid(int(year), int(month), int(day)))
        return std::nullopt;
    return dateAtMiddayWithYear(gregorianCalendar(), year, month, day);
}

void VLBolITFetcher::queueFirstPages()
{
    const std::optional<QString> code = searchCode();
    if (!code)
        return;
    // The category is joined in with "+", so "164" gives "crc=164" while "%1" is still in the path
    // when codeUrl() receives it with the code.
    queuePage(mainPage,
        codeUrl(identity().site,
            QStringLiteral("/search/?tpr=40&g=%1&crc=") + m_category
                + QStringLiteral("&dsGenere=Qualsiasi&dsSottogenere=Qualsiasi&bld=15&swe=N"),
            *code));
}

void VLBolITFetcher::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    if (fetchKey != mainPage)
        return;
    // A failed download reads as an empty page; bytes that are no text give no page at all.
    const std::optional<QString> text
        = decoded(bytes.value_or(QByteArray()), {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    updateStringForKey(title, *text, QStringLiteral("<h1 class=\"title\">"), QStringLiteral("</h1>"));
    // The detail blocks come before readGoods(), which can therefore see in dict() what they
    // stored.
    readDetailBlocks(*text);
    readGoods(*text);
    updatePriceForKey(price, *text, QStringLiteral("<span class=\"new-price\">"), QStringLiteral("</span>"), 100.0);
    if (isRequested(imageUrlLarge)) {
        const std::optional<QString> cover
            = between(*text, QStringLiteral("<meta property=\"og:image\" content=\""), QStringLiteral("\""));
        // Without a usable link no address is set here, and queueCover() still runs.
        if (const std::optional<QUrl> url = cover ? coverLink(*cover) : std::nullopt)
            setCoverAddress(*url);
    }
    queueCover();
}

void VLBolITFetcher::readDetailBlocks(const QString &text)
{
    const QString start = QStringLiteral("<p class=\"text text-half\">");
    const QString end = QStringLiteral("</p>");
    qsizetype position = 0;
    while (true) {
        // The range found lies between the two markers and does not include them, which is why the
        // position later skips the end marker as well. Each turn thus moves forward, and the loop
        // ends when no further block is found.
        const VLRange range = rangeBetweenString(text, start, end, 0, VLRange {position, text.size() - position});
        if (range.location == VLNotFound)
            return;
        const QString block = text.mid(range.location, range.length);
        // Every row is tried on every block, so one block can fill several keys.
        for (const DetailRow &row : detailRows()) {
            if (block.contains(row.label) && (row.notInBlockWith.isEmpty() || !block.contains(row.notInBlockWith)))
                readDetail(row, block);
        }
        position = range.location + range.length + end.size();
    }
}

void VLBolITFetcher::readDetail(const DetailRow &row, const QString &block)
{
    // With firstWins a value already in dict() stays, whichever block or step put it there.
    if (!isRequested(row.key) || (row.firstWins && dict().contains(row.key)))
        return;
    switch (row.reading) {
    case Reading::Text:
        updateStringForKey(row.key, block, row.label, row.end);
        break;
    case Reading::Integer:
        updateIntegerForKey(row.key, block, row.label, row.end);
        break;
    // Unlike an integer, the result remains text, so "0012" keeps its leading zeros.
    case Reading::Digits:
        if (const std::optional<QString> value = textBetween(block, row.label, row.end))
            store(row.key, digitsOnly(*value));
        break;
    case Reading::Day:
        // A text that is no valid day leaves the key untouched.
        if (const std::optional<QString> value = textBetween(block, row.label, row.end)) {
            if (const std::optional<QDateTime> day = publicationDay(*value))
                storeDate(row.key, *day, 0);
        }
        break;
    }
}

QStringList VLBolITFetcher::authorNames(const QString &text)
{
    QStringList names;
    const QString start = QStringLiteral("nti-author");
    const QString end = QStringLiteral("</a>");
    qsizetype position = 0;
    while (true) {
        // Here the range includes both markers, so the position needs no extra step past "</a>".
        const VLRange stretch = rangeFromString(text, start, end, 0, VLRange {position, text.size() - position});
        if (stretch.location == VLNotFound)
            return names;
        const QString link = text.mid(stretch.location, stretch.length);
        // The name is what stands between the link's first ">" and the next "<": 'nti-author"
        // href="x">Rossi</a>' gives "Rossi".
        if (const std::optional<QString> name = between(link, QStringLiteral(">"), QStringLiteral("<"))) {
            const QString plain = flattenHTML(stringByTrimmingWhitespace(*name));
            // Tested after flattening, so a link that holds only markup or blanks adds no name.
            // Repeated names are kept.
            if (containsNonWhitespace(plain))
                names.append(plain);
        }
        position = stretch.location + stretch.length;
    }
}

void VLBolITFetcher::storeNames(const QString &key, const QStringList &names)
{
    if (!names.isEmpty())
        store(key, names);
}

// readPageOfKey() does not call this; a fetcher that wants the description calls it itself, for
// instance from readGoods().
void VLBolITFetcher::readDescription(const QString &text)
{
    updateStringForKey(
        VLAttributeKey::productDescription, text, QStringLiteral("Descrizione</h3>"), QStringLiteral("</div>"));
}
