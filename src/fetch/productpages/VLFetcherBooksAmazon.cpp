/*
 * Turns a shop product page into book attributes for eight country sites that share one class and
 * differ only by a row of settings. A lookup starts from a checked ISBN, which queues the product
 * page. Each loaded page then comes to processData, which tells by the current fetch key whether
 * it holds the product page or the large cover. The product page is scraped into one dictionary,
 * and small steps move the requested values from there into the result. The title step must run
 * before the pages step, because it adds the format to that dictionary.
 */
#include "fetch/productpages/VLFetcherBooksAmazon.h"

#include <memory>

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksAmazon::classPrefix = QStringLiteral("VLFetcherBooksAmazon");

namespace {

using Reader = VLPageDateReader;
using Member = VLFetcherBooksAmazon::Member;

// Builds one country's settings. The two codes are separate because they can differ: the British
// row has the country "UK" but the locale "GB", the code the label tables of the base class use.
// The pages word must be lower case, since it is searched for in lower-cased text.
Member row(const char *country, const char *locale, Reader::Rule date, const QString &pagesWord,
    bool pagesKeyIgnoresCase = false, bool editionAfterLabel = false)
{
    return {VLProductPageMember::shopCountry(QLatin1String(country), QLatin1String(locale), std::move(date)), pagesWord,
        pagesKeyIgnoresCase, editionAfterLabel};
}

// Built on first use: the rows copy constants of other files, which are made before any call.
QList<Member> makeMemberTable()
{
    return {
        row("US", "US", {{}, " ", Reader::monthDayYear, Reader::englishMonths}, "page"),
        row("UK", "GB", {{}, " ", Reader::dayMonthYear, Reader::shortEnglishMonths}, "page"),
        row("CA", "CA", {{}, " ", Reader::monthDayYear, Reader::shortEnglishMonths}, "page"),
        row("DE", "DE", {{}, " ", Reader::dayMonthYear, Reader::germanMonths}, "seiten", false, true),
        row("FR", "FR", {{}, " ", Reader::dayMonthYear, Reader::frenchMonths}, "page", false, true),
        row("JP", "JP", {{}, "/", Reader::yearMonthDay, {}}, "page"),
        row("IT", "IT", {{}, " ", Reader::dayMonthYear, Reader::italianMonths}, "pagine"),
        row("ES", "ES", {{"de "}, " ", Reader::dayMonthYear, Reader::spanishMonths}, QStringLiteral("p\u00e1ginas"),
            true),
    };
}

const QString titleKey = VLAttributeKey::title;
const QString formatKey = VLAttributeKey::format;

} // namespace

const QList<Member> &VLFetcherBooksAmazon::members()
{
    // Built once, at the first call, so the returned reference stays valid for later callers.
    static const QList<Member> table = makeMemberTable();
    return table;
}

const VLFetcherFamily &VLFetcherBooksAmazon::family()
{
    // Takes its entries from members(), each identified by its country code, so a new row in the
    // member table also reaches the family.
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherBooksAmazon>(
        classPrefix, members(), [](const Member &member) { return member.site.country; });
    return table;
}

// The base gets only the site part of the row; m_book serves the book-only settings, which are the
// pages word and the two flags.
VLFetcherBooksAmazon::VLFetcherBooksAmazon(const Member &member, QObject *parent)
    : VLProductPageFetcher(member.site, classPrefix, parent)
    , m_book(member)
{
}

QStringList VLFetcherBooksAmazon::fetchableKeys() const
{
    return QStringList {VLAttributeKey::isbn, VLAttributeKey::title, VLAttributeKey::publisher, VLAttributeKey::authors,
               VLAttributeKey::price, VLAttributeKey::datePublished, VLAttributeKey::datePublishedBitFlag,
               VLAttributeKey::format}
    + VLAttributeKey::imageKeys
        + QStringList {VLAttributeKey::pages, VLAttributeKey::productDescription, VLAttributeKey::editionNumber,
            VLAttributeKey::language, VLAttributeKey::series};
}

QVariantMap VLFetcherBooksAmazon::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::isbn, VLAttributeKey::originalIsbn}, {VLAttributeKey::lccn, VLAttributeKey::originalLccn}};
}

// The ISBN comes from processedISBN(), not from the dictionary passed in, which is ignored.
// Without a valid ISBN the current key is emptied before the fetch call, so no product page is
// asked for.
void VLFetcherBooksAmazon::startFetchingWithDictionary(const QVariantMap &)
{
    // A text that is no ISBN is no code: it never goes into an address.
    const std::optional<QString> isbn = processedISBN();
    const std::optional<QString> checked = isbn ? VLProductPageMember::checkedIsbn(*isbn) : std::nullopt;
    if (checked)
        queueProductPage(*checked);
    else
        setCurrentFetchKey(QString());
    fetchURLWithCurrentKey();
}

// Runs once for a loaded page and then moves on to the next key. When the product page can't be
// had, it returns without advancing.
void VLFetcherBooksAmazon::processData()
{
    if (currentFetchKey() == mainPage) {
        const std::optional<QString> page = productPageOrBail();
        if (!page)
            return;
        // Not const, because processTitle adds the format that processPages looks up afterwards.
        QVariantMap scraped = scrapedPage(*page);
        processTitle(scraped);
        processPages(scraped);
        processPublisherLine(scraped);
        copyRequested(scraped, VLAttributeKey::language);
        copyRequested(scraped, VLAttributeKey::series);
        storePrice(scraped);
        processAuthors(scraped);
        copyRequested(scraped, VLAttributeKey::productDescription);
        processImagesFromMainSourceString(page);
    } else if (currentFetchKey() == imageLargePage) {
        storeCover();
    }
    advanceToNextFetchKey();
}

// Splits the bracketed format off the title, working from the last bracket pair. "Dune [Paperback]
// [Import]" gives the format "Import", then the rest is cut at its first bracket, leaving "Dune".
// It also runs when only the format is requested.
void VLFetcherBooksAmazon::processTitle(QVariantMap &page)
{
    if (!page.contains(titleKey) || (!isRequestedKey(titleKey) && !isRequestedKey(formatKey)))
        return;
    QString title = page.value(titleKey).toString();
    QString format;
    const qsizetype open = title.lastIndexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : title.lastIndexOf(QLatin1Char(']'));
    // Also fails when there are no brackets, as both positions are then -1, or when the last "]"
    // stands before the last "[". The title then stays whole and the format null.
    if (close > open) {
        format = stringByTrimmingWhitespace(title.mid(open + 1, close - open - 1));
        title = stringByTrimmingWhitespace(title.left(open));
        // A second bracketed part goes as well: neither is the title.
        const qsizetype firstOpen = title.indexOf(QLatin1Char('['));
        if (firstOpen >= 0 && title.indexOf(QLatin1Char(']'), firstOpen + 1) >= 0)
            title = stringByTrimmingWhitespace(title.left(firstOpen));
    }
    if (isRequestedKey(titleKey) && !title.isEmpty())
        dict().insert(titleKey, title);
    if (isRequestedKey(formatKey) && !format.isNull()) {
        dict().insert(formatKey, format);
        // Shared with processPages, which uses the format as the key of the page count.
        page.insert(formatKey, format);
    }
}

// The page count is found under a label that equals the format: with the format "Paperback", an
// entry "Paperback" of "320 pages" gives 320. Without a format in the dictionary there is nothing
// to look up.
void VLFetcherBooksAmazon::processPages(const QVariantMap &page)
{
    if (!isRequestedKey(VLAttributeKey::pages) || !page.contains(formatKey))
        return;
    const QString format = page.value(formatKey).toString();
    // The lookup that ignores case returns the dictionary's own spelling, or an empty key when
    // nothing matches.
    const QString key = m_book.pagesKeyIgnoresCase ? keyForDictionary(page, format) : format;
    if (key.isEmpty() || !page.contains(key))
        return;
    const QString value = page.value(key).toString();
    // The entry counts only if it contains the country's word for pages, so another detail that
    // happens to share the format's name isn't taken for a page count.
    if (!value.toLower().contains(m_book.pagesWord))
        return;
    const double pages = digitsValue(digitsOnly(value));
    // The range is checked while the number is still a double, so the conversion to int can't
    // overflow.
    if (pages >= 1 && pages <= 99999)
        dict().insert(VLAttributeKey::pages, int(pages));
}

// Takes apart a line of the form "publisher; edition (date)". "Verlag; Auflage: 2 (3. Mai 2010)"
// on the German site gives the publisher "Verlag", the edition "2" and the date text "3. Mai
// 2010".
void VLFetcherBooksAmazon::processPublisherLine(const QVariantMap &page)
{
    const QString publisherKey = VLAttributeKey::publisher;
    if (!page.contains(publisherKey))
        return;
    QString line = page.value(publisherKey).toString();
    std::optional<QString> dateText;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(')'), open + 1);
    // The date is cut off before the split, so a semicolon inside the parentheses can't be read as
    // the start of an edition. Without a closing parenthesis the line stays whole and there is no
    // date.
    if (close >= 0) {
        dateText = line.mid(open + 1, close - open - 1);
        line = line.left(open);
    }
    const QStringList parts = line.split(QLatin1Char(';'));
    const QString publisher = stringByTrimmingWhitespace(parts.constFirst());
    QString edition;
    if (parts.size() >= 2) {
        edition = stringByTrimmingWhitespace(parts.at(1));
        const qsizetype colon = edition.indexOf(QLatin1Char(':'));
        // Only the German and French rows drop a label up to the first colon; an edition without a
        // colon is kept as it is.
        if (m_book.editionAfterLabel && colon >= 0)
            edition = stringByTrimmingWhitespace(edition.mid(colon + 1));
    }
    if (isRequestedKey(publisherKey) && !publisher.isEmpty())
        dict().insert(publisherKey, publisher);
    if (isRequestedKey(VLAttributeKey::editionNumber) && !edition.isEmpty())
        dict().insert(VLAttributeKey::editionNumber, edition);
    // The text is read by the country's date rule, as the order of day, month and year and the
    // month names differ between sites.
    if (isRequestedKey(VLAttributeKey::datePublished) && dateText)
        VLPageDateReader::store(dict(), VLAttributeKey::datePublished, *dateText, member().dateRule);
}

// Takes the authors from the page's "subtitle" entry, split at commas and trimmed, in page order.
void VLFetcherBooksAmazon::processAuthors(const QVariantMap &page)
{
    const QString subtitleKey = QStringLiteral("subtitle");
    if (!isRequestedKey(VLAttributeKey::authors) || !page.contains(subtitleKey))
        return;
    QStringList authors;
    // Empty names are kept where the byline has them, in their places.
    for (const QString &name : page.value(subtitleKey).toString().split(QLatin1Char(',')))
        authors.append(stringByTrimmingWhitespace(name));
    dict().insert(VLAttributeKey::authors, authors);
}
