/*
 * Reads shop pages by looking for marker strings within spans of the text, without building a
 * document tree. dictionaryForString() evens out the page text and passes one result map through
 * the readers for title, byline, artists, prices and description, then through those for the
 * details, which come as a bulleted list or as a table. The locale picks the heading, labels and
 * currency. Around this scraper, the search and image methods queue further pages in fetchKeys()
 * with their addresses in fetchDict(), and the title and format corrections write to dict().
 */
#include "fetch/productpages/VLFetcherAmazon.h"

#include <QHash>
#include <QUrlQuery>
#include <functional>

#include "fetch/VLFetchedFieldCaps.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLHTMLPlainText.h"
#include "foundation/VLNumberFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"
#include "model/VLLibraryDefaults.h"

using namespace VLCategory;

// The position in this list is the column in labelRows, headings and currencies: "DE" is 3, which
// gives "Produktinformation" and "EUR". A new locale needs an entry at the same position in each
// of them.
const QStringList VLFetcherAmazon::locales = {"US", "GB", "FR", "DE", "CA", "JP", "IT", "ES"};
const QString VLFetcherAmazon::imageSite = QStringLiteral("AmazonImages");
const QString VLFetcherAmazon::sellerSearchPage = QStringLiteral("pre");
const QString VLFetcherAmazon::mainPage = QStringLiteral("main");
const QString VLFetcherAmazon::imageLargePage = VLAttributeKey::imageLarge;

namespace {

// The Japanese members ask for the English version of their pages, so only two labels there are
// Japanese.
const QList<VLFetcherAmazon::LabelRow> labelRows = {
    {VLAttributeKey::label,
        {"Label", "Label", "Label", "Label", "Label", "\u30ec\u30fc\u30d9\u30eb", "Etichetta", "Sello"}},
    {VLAttributeKey::format, {"Format", "Format", "Format", "Format", "Format", "\u5f62\u5f0f", "Formato", "Formato"}},
    {VLAttributeKey::studio, {"Studio", "Studio", "Studio", "Studio", "Studio", "Studio", "Studio", "Estudio"}},
    {VLAttributeKey::aspectRatio,
        {"Aspect Ratio", "Aspect Ratio", "Rapport de forme", "Bildseitenformat", "Aspect Ratio", "Aspect Ratio",
            "Formato immagine", "Relaci\u00f3n de aspecto"}},
    {VLAttributeKey::regionCode,
        {"Region", "Region", "R\u00e9gion", "Region", "Region", "Region", "Regione", "Regi\u00f3n"}},
    {"numberOfDiscs",
        {"Number of Discs|Number of discs", "Number of Discs|Number of discs", "Nombre de disques",
            "Anzahl Disks|Anzahl Disks/Tontr\u00e4ger", "Number of Discs|Number of discs",
            "Number of Discs|Number of discs", "Numero di dischi", "N\u00famero de discos"}},
    {VLAttributeKey::language,
        {"Language", "Language", "Langue", "Sprache", "Language", "Language", "Lingua", "Idioma"}},
    {VLAttributeKey::actors, {"Actors", "Actors", "Acteurs", "Darsteller", "Actors", "Actors", "Attori", "Actores"}},
    {VLAttributeKey::directors,
        {"Directors", "Directors", "R\u00e9alisateurs", "Regisseur(e)", "Directors", "Directors", "Regista",
            "Directores"}},
    {VLAttributeKey::publisher,
        {"Publisher", "Publisher", "Editeur", "Verlag", "Publisher", "Publisher", "Editore", "Editor"}},
    {VLAttributeKey::audienceRating,
        {"Rated", "Classification", "Rating", "FSK", "MPAA Rating", "Rating", "Rating", "Rating"}},
    {VLAttributeKey::duration,
        {"Run Time", "Run Time", "Dur\u00e9e", "Spieldauer", "Run Time", "Run Time", "Durata", "Duraci\u00f3n"}},
    {VLAttributeKey::datePublished,
        {"DVD Release Date", "DVD Release Date", "Date de sortie du DVD", "Erscheinungstermin", "DVD Release Date",
            "DVD Release Date", "Data versione DVD", "Fecha de lanzamiento del DVD"}},
    {VLAttributeKey::series,
        {"Series", "Series", "Collection", "Series", "Series", "Series", "Collana", "Colecci\u00f3n"}},
};

// Each key here needs a row in labelRows; for a key without one the label list is empty and the
// detail readers find nothing.
const QStringList keyOrder = {VLAttributeKey::label, VLAttributeKey::format, VLAttributeKey::studio,
    VLAttributeKey::aspectRatio, VLAttributeKey::regionCode, "numberOfDiscs", VLAttributeKey::language,
    VLAttributeKey::directors, VLAttributeKey::actors, VLAttributeKey::publisher, VLAttributeKey::audienceRating,
    VLAttributeKey::duration, VLAttributeKey::datePublished, VLAttributeKey::series};

// One heading per locale, in the order of locales. dictionaryForString() ignores case when it
// looks for it.
const QStringList headings = {"Product Details", "Product details", "D\u00e9tails sur le produit", "Produktinformation",
    "Product Details", "Product Details", "Dettagli prodotto", "Detalles del producto"};

const QStringList currencies = {"USD", "GBP", "EUR", "EUR", "CAD", "JPY", "EUR", "EUR"};

const QString usDollars = QStringLiteral("USD");
const QString yen = QStringLiteral("JPY");
const QString tracksKey = VLAttributeKey::tracks;
const QString tracksUrlKey = QStringLiteral("_tracksURL");
// Shares the result map with keys read off the page, such as "Audio CD", so its spelling must stay
// apart from them and agree with the constant the album fetcher uses.
const QString firstKeyKey = QStringLiteral("_firstKey");
const QString titleKey = VLAttributeKey::title;
const QString formatKey = VLAttributeKey::format;
const QString subtitleKey = QStringLiteral("subtitle");
const QString imageKey = VLAttributeKey::image;

bool found(const VLRange &range)
{
    return range.location != VLNotFound;
}

QString textOf(const QString &text, const VLRange &range)
{
    return text.mid(range.location, range.length);
}

// The view borrows the text, so the text must outlive it, and sliced() demands a range inside the
// text: check found() first.
QStringView viewOf(const QString &text, const VLRange &range)
{
    return QStringView(text).sliced(range.location, range.length);
}

VLRange whole(const QString &text)
{
    return {0, text.size()};
}

// Leaves the markers out: "<b>" and "</b>" around "Label" give the range of "Label" alone.
VLRange between(const QString &text, const QString &start, const QString &end, VLRange span, SearchOptions options = 0)
{
    return rangeBetweenString(text, start, end, options, span);
}

// Keeps both markers in the range, so that a second search inside it can use the same end marker
// again.
VLRange from(const QString &text, const QString &start, const QString &end, VLRange span, SearchOptions options = 0)
{
    return rangeFromString(text, start, end, options, span);
}

// The text between the markers within the span; nothing when a marker is missing.
std::optional<QString> pieceBetween(const QString &text, const QString &start, const QString &end, VLRange span)
{
    const VLRange range = between(text, start, end, span);
    return found(range) ? std::optional(textOf(text, range)) : std::nullopt;
}

// The plain text of a piece of the page, trimmed, and read no further than the longest field keeps:
// a piece may run over megabytes of a hostile page.
QString plainTrimmed(QStringView piece)
{
    return stringByTrimmingWhitespace(VLHTMLPlainText::plainText(piece, VLFetchedFieldCaps::longTextLength));
}

// The decoded form of a text when it is not blank, else the text itself when that is not blank.
std::optional<QString> decodedOrPlain(const QString &plain)
{
    // Callers hand in text that is already plain. If this further decoding leaves nothing visible,
    // the plain form is still there to fall back on.
    const QString decoded = decodeHTML(plain);
    if (containsNonWhitespace(decoded))
        return decoded;
    if (containsNonWhitespace(plain))
        return plain;
    return std::nullopt;
}

QString withoutTrailingColon(const QString &text)
{
    return text.endsWith(QLatin1Char(':')) ? text.chopped(1) : text;
}

QString afterFirstDot(const QString &text)
{
    // "1. Intro" has its dot at 1 and gives "Intro". Without a dot the text comes back unchanged
    // and untrimmed.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : stringByTrimmingWhitespace(text.mid(dot + 1));
}

// Answers the first position of a marker at or after increasing positions, scanning the text
// once in all: loops over many elements ask for the same far marker again and again.
class NextOccurrence
{
public:
    // Keeps a reference to the text, which must outlive the object and stay unchanged while it is
    // in use.
    NextOccurrence(const QString &text, QString marker, qsizetype end)
        : m_text(text)
        , m_marker(std::move(marker))
        , m_end(end)
    {
    }

    qsizetype from(qsizetype position)
    {
        // A known position not yet passed is still the answer: with the marker at 900, questions
        // for 10, 50 and 700 cost one scan, and 901 starts a new one. "Not found" is final, since
        // a later start cannot find more. This holds only while the positions do not decrease.
        if (m_known == VLNotFound || (m_known >= position && m_known != unknown))
            return m_known;
        const qsizetype index = m_text.indexOf(m_marker, position);
        // The marker must end within the limit. When the next one lies beyond it, all later ones
        // do too, so the answer may stay "not found".
        m_known = index < 0 || index + m_marker.size() > m_end ? VLNotFound : index;
        return m_known;
    }

private:
    // Must differ from VLNotFound, which from() takes as a final answer without searching.
    static constexpr qsizetype unknown = -1;
    const QString &m_text;
    QString m_marker;
    qsizetype m_end;
    qsizetype m_known = unknown;
};

// The labelled entries of a details block: each element from `open` to `close` gives the key (its
// plain text without one trailing ":") and the value after the first appearance of the same
// element up to `valueEnd`. The first element's decoded text is "_firstKey".
void readLabelledEntries(const QString &page, VLRange block, const QString &open, const QString &close,
    const QString &valueEnd, QVariantMap &result)
{
    const qsizetype blockEnd = block.location + block.length;
    // Both cursors are asked at growing positions, as NextOccurrence requires, because each round
    // starts behind the element before it.
    NextOccurrence nextClose(page, close, blockEnd);
    NextOccurrence nextValueEnd(page, valueEnd, blockEnd);
    // An element's value follows its first appearance, which an earlier element of the same text
    // already had; so the entry of a repeated element is the same as the first one's.
    QHash<QString, std::optional<std::pair<QString, QString>>> entryOfElement;
    bool first = true;
    qsizetype position = block.location;
    while (true) {
        const qsizetype start = page.indexOf(open, position);
        if (start < 0 || start + open.size() > blockEnd)
            break;
        const qsizetype closeAt = nextClose.from(start + open.size());
        if (closeAt == VLNotFound)
            break;
        const qsizetype elementEnd = closeAt + close.size();
        const QString element = page.mid(start, elementEnd - start);
        if (first) {
            // The text of the whole element, from which, unlike the key made below, no trailing
            // colon is cut.
            result.insert(firstKeyKey, decodeHTML(element));
            first = false;
        }
        auto known = entryOfElement.constFind(element);
        if (known == entryOfElement.cend()) {
            // For "<b>Audio CD</b> (June 3, 2008)</li>" the key is "Audio CD" and the value "(June
            // 3, 2008)". Without an end marker before the block's end the entry stays empty, and
            // nothing is written for it.
            const qsizetype valueEndAt = nextValueEnd.from(elementEnd);
            std::optional<std::pair<QString, QString>> entry;
            if (valueEndAt != VLNotFound)
                entry = std::pair(withoutTrailingColon(plainTrimmed(element)),
                    plainTrimmed(QStringView(page).sliced(elementEnd, valueEndAt - elementEnd)));
            known = entryOfElement.insert(element, entry);
        }
        // Written again for a repeated element too: different elements can give the same key, as
        // "<b>Label</b>" and "<b>Label:</b>" do, and the last one on the page is to win.
        if (*known)
            result.insert((*known)->first, (*known)->second);
        // Goes on behind the element, not behind its value, so elements inside the value are read
        // as well.
        position = elementEnd;
    }
}

} // namespace

// --- Tables ---------------------------------------------------------------------------------------------

const QList<VLFetcherAmazon::LabelRow> &VLFetcherAmazon::labelTable()
{
    return labelRows;
}

const QStringList &VLFetcherAmazon::labelKeyOrder()
{
    return keyOrder;
}

QMap<QString, QStringList> VLFetcherAmazon::labelsForLocale(const QString &locale)
{
    const qsizetype column = locales.indexOf(locale);
    QMap<QString, QStringList> labels;
    // An unknown locale has column -1, which must not reach the label array below; the caller gets
    // an empty map.
    if (column < 0)
        return labels;
    // A cell may hold several spellings: "Number of Discs|Number of discs" becomes two labels,
    // which the readers try in this order.
    for (const LabelRow &row : labelRows)
        labels.insert(row.key, QString::fromUtf8(row.labels[column]).split(QLatin1Char('|')));
    return labels;
}

QString VLFetcherAmazon::detailsHeading(const QString &locale)
{
    // For an unknown locale the index is -1 and value() gives an empty string, which
    // dictionaryForString() takes as the sign to skip the details.
    return headings.value(locales.indexOf(locale));
}

QString VLFetcherAmazon::currencyCode(const QString &locale)
{
    // Empty for an unknown locale, and then readPrices() records no price.
    return currencies.value(locales.indexOf(locale));
}

QString VLFetcherAmazon::domain() const
{
    return VLSiteHosts::domain(site());
}

QString VLFetcherAmazon::type() const
{
    return shopType();
}

QString VLFetcherAmazon::shopType()
{
    return QStringLiteral("ProductPages");
}

bool VLFetcherAmazon::isValidSubtitle(const QString &text)
{
    // The title tag is cut out raw, so its first part still carries the attribute name, as in
    // content="Red Hill. Such a part is markup, not a subtitle.
    return !text.isEmpty() && !text.contains(QLatin1String("content="));
}

bool VLFetcherAmazon::isValidPrice(const QString &digits)
{
    // No digits is no price: an amount of 0 would hide the real offer.
    if (digits.isEmpty())
        return false;
    // The digits count the smallest unit: "1299" stands for 12.99 in dollars, so the limit admits
    // amounts up to 999.99, or up to 99999 yen.
    const double value = digitsValue(digits);
    return value >= 0 && value < 100000;
}

QString VLFetcherAmazon::keyForDictionary(const QVariantMap &dictionary, const QString &key)
{
    // A null string compares equal to an empty one in Qt, so without this test it would match an
    // empty key.
    if (key.isNull())
        return {};
    // Returns the dictionary's own spelling, ready for a lookup. If several keys differ only in
    // case, the first in the map's sort order is taken.
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        if (entry.key().compare(key, Qt::CaseInsensitive) == 0)
            return entry.key();
    }
    return {};
}

// --- The scraper -------------------------------------------------------------------------------------------

QVariantMap VLFetcherAmazon::dictionaryForString(
    const std::optional<QString> &text, const QString &locale, const QUrl &pageUrl)
{
    QVariantMap result;
    if (!text)
        return result;
    // Works on a copy in which both forms of the no-break space become plain blanks and the
    // full-width colon becomes ":". The label patterns below are written with plain characters and
    // would miss such labels otherwise, so this comes before the readers.
    QString page = *text;
    page.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    page.replace(QChar(0x00a0), QLatin1Char(' '));
    page.replace(QChar(0xff1a), QLatin1Char(':'));

    readTitle(page, result);
    readByline(page, result);
    if (requestedFetchKeys().contains(VLAttributeKey::artists))
        readArtists(page, result);
    readPrices(page, locale, result);
    readDescription(page, result);

    const QString heading = detailsHeading(locale);
    // Without a heading for the locale the result ends here, with what the readers above have
    // found.
    if (heading.isEmpty())
        return result;
    // The block runs from the heading to the next "<h2", both included. If no further "<h2"
    // follows, the block counts as missing and the table layout is tried.
    const VLRange details = from(
        page, QStringLiteral("<h2>%1</h2>").arg(heading), QStringLiteral("<h2"), whole(page), CaseInsensitiveSearch);
    if (found(details)) {
        // The track sources are looked for only on pages with the bulleted layout, though
        // readTracks() then searches the whole page and not just this block.
        readBulletedDetails(page, details, locale, result);
        readTracks(page, pageUrl, result);
    } else {
        readTableDetails(page, locale, result);
    }
    return result;
}

void VLFetcherAmazon::readTitle(const QString &page, QVariantMap &result) const
{
    // The blank in the marker means that only headings with attributes are looked at, as the id is
    // one of them.
    const QString open = QStringLiteral("<h1 ");
    const QString close = QStringLiteral("</h1>");
    const QString titleId = QStringLiteral("id=\"title\"");
    NextOccurrence nextClose(page, close, page.size());
    NextOccurrence nextTitleId(page, titleId, page.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype start = page.indexOf(open, position);
        if (start < 0)
            return;
        const qsizetype closeAt = nextClose.from(start + open.size());
        if (closeAt == VLNotFound)
            return;
        const qsizetype end = closeAt + close.size();
        const qsizetype idAt = nextTitleId.from(start);
        // The id must lie inside this heading; an id further on belongs to a later one, and the
        // loop moves there.
        if (idAt != VLNotFound && idAt + titleId.size() <= end) {
            const VLRange block {start, end - start};
            QString title;
            const VLRange firstSpan = from(page, QStringLiteral("<span"), QStringLiteral("</span>"), block);
            // With "inTitle" in the heading, or without any span, all its text is the title.
            // Otherwise the first span is the title and a second one goes in brackets: "Blue" and
            // "Import" give "Blue [Import]", which the album correction later cuts back to "Blue".
            if (viewOf(page, block).contains(QLatin1String("inTitle")) || !found(firstSpan)) {
                title = plainTrimmed(viewOf(page, block));
            } else {
                title = plainTrimmed(viewOf(page, firstSpan));
                const qsizetype afterFirst = firstSpan.location + firstSpan.length;
                const VLRange secondSpan = from(
                    page, QStringLiteral("<span"), QStringLiteral("</span>"), VLRange {afterFirst, end - afterFirst});
                if (found(secondSpan))
                    title = QStringLiteral("%1 [%2]").arg(title, plainTrimmed(viewOf(page, secondSpan)));
            }
            // The first heading with the id decides: if its text is blank, no title is set and no
            // other heading is tried.
            if (containsNonWhitespace(title))
                result.insert(titleKey, title);
            return;
        }
        // Steps past the start of this heading only. The two cursors keep the far markers, so a
        // page with many headings is not scanned anew for each.
        position = start + 1;
    }
}

void VLFetcherAmazon::readByline(const QString &page, QVariantMap &result) const
{
    // The attempts below run from the most to the least specific source, and the first accepted
    // subtitle stays: each later attempt is skipped once the key is there.
    const auto setIf = [&](const QString &subtitle, bool accepted) {
        if (accepted && !result.contains(subtitleKey))
            result.insert(subtitleKey, subtitle);
    };
    // The piece is raw tag text: it starts with the attribute name and its opening quote and ends
    // with the closing quote.
    const std::optional<QString> metaTitle
        = pieceBetween(page, QStringLiteral("<meta name=\"title\""), QStringLiteral("/>"), whole(page));

    if (metaTitle) {
        // 1: the last part that is neither the shop, nor an ISBN, nor nearly all digits.
        QStringList parts;
        for (const QString &part : metaTitle->split(QLatin1Char(':'))) {
            const QString trimmed = stringByTrimmingWhitespace(part);
            if (!trimmed.isEmpty())
                parts.append(trimmed);
        }
        // The end of the title names the shop's department. From "Red Hill: The Story: Amazon.com:
        // Books" this drops "Books", the next step drops "Amazon.com", and "The Story" is left as
        // the last part.
        if (!parts.isEmpty())
            parts.removeLast();
        parts.removeIf([](const QString &part) { return part.toLower().contains(QLatin1String("amazon.")); });
        if (!parts.isEmpty()) {
            const QString last = parts.constLast();
            // Counts what is not a digit: "014032872X" has 1 such character and goes, "The Story"
            // has 9 and stays. A part of one or two letters goes as well.
            const qsizetype nonDigits = last.size() - digitsOnly(last).size();
            if (VLCodeFormatter::isValidEAN(last, QStringLiteral("978"))
                || VLCodeFormatter::isValidEAN(last, QStringLiteral("979")) || nonDigits < 3)
                parts.removeLast();
        }
        // If only the opening part is left it still holds the attribute name, and
        // isValidSubtitle() refuses it.
        if (!parts.isEmpty())
            setIf(parts.constLast(), isValidSubtitle(parts.constLast()));
    }
    if (metaTitle && !result.contains(subtitleKey)) {
        // 2: the fourth part from the end of a long title.
        const QStringList parts = metaTitle->split(QLatin1Char(':'));
        // With at least five parts the fourth from the end has index 1 or more, so it is not the
        // opening part with the attribute name.
        if (parts.size() >= 5) {
            const QString part = stringByTrimmingWhitespace(parts.at(parts.size() - 4));
            setIf(part, containsNonWhitespace(part));
        }
    }
    if (!result.contains(subtitleKey)) {
        // 3: the links under the title.
        const VLRange area = between(page, QStringLiteral("</h1>"), QStringLiteral("</div>"), whole(page));
        // The area ends at the first "</div>" after the first "</h1>" of the page, so links behind
        // that are not read.
        if (found(area)) {
            QStringList names;
            const qsizetype areaEnd = area.location + area.length;
            qsizetype position = area.location;
            while (true) {
                const VLRange link = from(
                    page, QStringLiteral("<a href="), QStringLiteral("</a>"), VLRange {position, areaEnd - position});
                if (!found(link))
                    break;
                const QString name = flattenHTML(stringByTrimmingWhitespace(textOf(page, link)));
                // A null name ends the walk over the links, while a blank one is merely left out.
                if (name.isNull())
                    break;
                if (containsNonWhitespace(name))
                    names.append(name);
                // The range includes "</a>", so the next search begins behind this link.
                position = link.location + link.length;
            }
            if (!names.isEmpty())
                result.insert(subtitleKey, names.join(QLatin1Char(',')));
        }
    }
    if (!result.contains(subtitleKey)) {
        // 4: the bracketed part of the description.
        const std::optional<QString> description
            = pieceBetween(page, QStringLiteral("<meta name=\"description\""), QStringLiteral("/>"), whole(page));
        if (description) {
            // The brackets are looked for inside the description tag only, so brackets elsewhere
            // on the page have no effect.
            const std::optional<QString> bracketed
                = pieceBetween(*description, QStringLiteral("["), QStringLiteral("]"), whole(*description));
            if (bracketed)
                result.insert(subtitleKey, flattenHTML(stringByTrimmingWhitespace(*bracketed)));
        }
    }
    if (metaTitle && !result.contains(subtitleKey)) {
        // 5: the part before the last " - ".
        const QStringList parts = metaTitle->split(QStringLiteral(" - "));
        if (parts.size() >= 2) {
            const QString part = stringByTrimmingWhitespace(parts.at(parts.size() - 2));
            setIf(part, containsNonWhitespace(part));
        }
    }
    // Also true for an empty text, as 0 equals 0, so an empty part sends the two attempts below to
    // its neighbour just like a number does.
    const auto isDigitsOnly = [](const QString &text) { return digitsOnly(text).size() == text.size(); };
    if (metaTitle && !result.contains(subtitleKey)) {
        // 6: the part before the last ":", or the one before it when that is a number.
        const QStringList parts = metaTitle->split(QLatin1Char(':'));
        if (parts.size() >= 2) {
            QString part = stringByTrimmingWhitespace(parts.at(parts.size() - 2));
            // Steps back once at most, and only when a third part from the end exists;
            // isValidSubtitle() then still refuses the opening part of the tag.
            if (isDigitsOnly(part) && parts.size() >= 3)
                part = stringByTrimmingWhitespace(parts.at(parts.size() - 3));
            setIf(part, containsNonWhitespace(part) && isValidSubtitle(part));
        }
    }
    if (metaTitle && !result.contains(subtitleKey)) {
        // 7: the second part between "|", or the first when the second is a number.
        const QStringList parts = metaTitle->split(QLatin1Char('|'));
        if (parts.size() >= 2) {
            QString part = stringByTrimmingWhitespace(parts.at(1));
            if (isDigitsOnly(part))
                part = stringByTrimmingWhitespace(parts.at(0));
            setIf(part, containsNonWhitespace(part));
        }
    }
}

void VLFetcherAmazon::readArtists(const QString &page, QVariantMap &result) const
{
    // The class value is left open, so further class names after "author" match too.
    const QString open = QStringLiteral("<span class=\"author");
    const QString close = QStringLiteral("</span>");
    NextOccurrence nextClose(page, close, page.size());
    QStringList artists;
    qsizetype position = 0;
    while (true) {
        const qsizetype start = page.indexOf(open, position);
        if (start < 0)
            break;
        const qsizetype closeAt = nextClose.from(start + open.size());
        if (closeAt == VLNotFound)
            break;
        const VLRange span {start, closeAt + close.size() - start};
        // Only a linked name counts, and the link must close before the first "</span>"; a span
        // without one is passed over.
        const VLRange link = from(page, QStringLiteral("<a "), QStringLiteral("</a>"), span);
        if (found(link)) {
            const QString name = flattenHTML(stringByTrimmingWhitespace(textOf(page, link)));
            if (containsNonWhitespace(name))
                artists.append(name);
        }
        position = span.location + span.length;
    }
    // Without any name the key stays absent, so contains() tells whether artists were found.
    if (!artists.isEmpty())
        result.insert(VLAttributeKey::artists, artists);
}

void VLFetcherAmazon::readPrices(const QString &page, const QString &locale, QVariantMap &result) const
{
    const QString currency = currencyCode(locale);
    // Writes up to four entries per price: for "priceNew" these are "priceNewCurrencyCode",
    // "priceNewAmount", "priceNewDecimal" and the formatted "priceNew" itself. A rejected price
    // writes none of them and leaves earlier ones alone.
    const auto record = [&](const QString &price, const QString &name) {
        // "$12.99" becomes "1299": the currency sign and the separators go, so it does not matter
        // which separator the country uses.
        const QString digits = digitsOnly(price);
        if (!isValidPrice(digits) || currency.isEmpty())
            return;
        result.insert(name + QStringLiteral("CurrencyCode"), currency);
        result.insert(name + QStringLiteral("Amount"), digits);
        // A currency without a formatter of its own is formatted by the one for US dollars.
        const VLNumberFormatter *formatter = VLLibraryDefaults::formatterForLocale(currency);
        if (!formatter)
            formatter = VLLibraryDefaults::formatterForLocale(usDollars);
        // Yen have no smaller unit on these pages, so "1500" stays 1500, while "1299" in the other
        // currencies is divided to 12.99.
        const double amount = currency == yen ? digitsValue(digits) : digitsValue(digits) / 100;
        result.insert(name + QStringLiteral("Decimal"), amount);
        const QString formatted = formatter ? formatter->stringFromNumber(amount) : QString();
        // The plain name is set only with a formatted text. The offers below test just this name,
        // so a price without it can still be replaced by an offer.
        if (!formatted.isEmpty())
            result.insert(name, formatted);
    };

    const std::pair<const char *, const char *> classes[] = {{"listprice", "priceList"}, {"priceLarge", "priceNew"}};
    for (const auto &[className, name] : classes) {
        // The element runs from the class attribute to the next "<", so the piece between ">" and
        // "<" inside it is the element's own direct text.
        const VLRange element = from(
            page, QStringLiteral("class=\"%1\"").arg(QLatin1String(className)), QStringLiteral("<"), whole(page));
        if (!found(element))
            continue;
        if (const std::optional<QString> price = pieceBetween(page, QStringLiteral(">"), QStringLiteral("<"), element))
            record(*price, QLatin1String(name));
    }
    const std::pair<const char *, const char *> conditions[]
        = {{"new", "priceNew"}, {"used", "priceUsed"}, {"collectible", "priceCollectible"}};
    for (const auto &[condition, name] : conditions) {
        // An offer only fills a gap: "priceNew" may already come from the "priceLarge" element
        // above.
        if (result.contains(QLatin1String(name)))
            continue;
        const VLRange offer = from(
            page, QStringLiteral("condition=%1").arg(QLatin1String(condition)), QStringLiteral("</span>"), whole(page));
        if (!found(offer))
            continue;
        // The piece begins with the rest of the opening tag, whose ">" goes with the currency sign
        // when record() keeps the digits.
        std::optional<QString> price
            = pieceBetween(page, QStringLiteral("\"price\""), QStringLiteral("</span>"), offer);
        // An offer without the "price" class falls back to its first span.
        if (!price)
            price = pieceBetween(page, QStringLiteral("<span"), QStringLiteral("</span>"), offer);
        if (price)
            record(*price, QLatin1String(name));
    }
    const VLRange listPrice = from(page, QStringLiteral("List Price:</span>"), QStringLiteral("</span>"), whole(page));
    if (found(listPrice)) {
        if (const std::optional<QString> price
            = pieceBetween(page, QStringLiteral("'>"), QStringLiteral("</span>"), listPrice))
            record(*price, QStringLiteral("priceNew"));
    }
}

void VLFetcherAmazon::readDescription(const QString &page, QVariantMap &result) const
{
    const QString key = VLAttributeKey::productDescription;
    // Three layouts are tried in turn, and a block whose text is blank does not stop the search.
    // Each block ends at its first "</div>", so text after a nested division is not part of it.
    const VLRange book
        = from(page, QStringLiteral("<div id=\"bookDescription_feature_div"), QStringLiteral("</div>"), whole(page));
    if (found(book)) {
        if (const std::optional<QString> text = decodedOrPlain(plainTrimmed(viewOf(page, book)))) {
            result.insert(key, *text);
            return;
        }
    }
    const VLRange product
        = from(page, QStringLiteral("<div id=\"productDescription\""), QStringLiteral("</div>"), whole(page));
    if (found(product)) {
        // Decoded once: a reference the page escapes ("&amp;lt;") stays the text it shows.
        const QString text = plainTrimmed(viewOf(page, product));
        if (containsNonWhitespace(text)) {
            result.insert(key, text);
            return;
        }
    }
    VLRange wrapper = between(
        page, QStringLiteral("<div class=\"productDescriptionWrapper\">"), QStringLiteral("</div>"), whole(page));
    // The same element written with a blank before the ">"; the markers are compared literally, so
    // each spelling needs its own search.
    if (!found(wrapper))
        wrapper = between(
            page, QStringLiteral("<div class=\"productDescriptionWrapper\" >"), QStringLiteral("</div>"), whole(page));
    if (found(wrapper)) {
        if (const std::optional<QString> text = decodedOrPlain(plainTrimmed(viewOf(page, wrapper))))
            result.insert(key, *text);
    }
}

void VLFetcherAmazon::readBulletedDetails(
    const QString &page, VLRange block, const QString &locale, QVariantMap &result) const
{
    const QString itemEnd = QStringLiteral("</li>");
    // Takes each label as the page words it, for callers that look entries up by such a label. The
    // loop below then adds the known labels under their attribute keys.
    readLabelledEntries(page, block, QStringLiteral("<b>"), QStringLiteral("</b>"), itemEnd, result);

    const QMap<QString, QStringList> labels = labelsForLocale(locale);
    QHash<QString, QString> rawValues;
    for (const QString &key : keyOrder) {
        bool set = false;
        for (const QString &label : labels.value(key)) {
            // The colon may stand directly after the label, after a blank, or before one. The
            // first spelling with a value ends the search for this key, with the labels tried in
            // table order.
            for (const char *pattern : {"<b>%1:</b>", "<b>%1 :</b>", "<b>%1: </b>"}) {
                const std::optional<QString> value
                    = pieceBetween(page, QString::fromLatin1(pattern).arg(label), itemEnd, block);
                if (!value)
                    continue;
                // The undecoded value is kept because the rating may be a picture, whose
                // alternative text exists only in the markup.
                rawValues.insert(key, *value);
                // The rating stays raw at this point and is decoded in its own step below; the
                // other values are decoded here.
                result.insert(key,
                    stringByTrimmingWhitespace(key == VLAttributeKey::audienceRating ? *value : decodeHTML(*value)));
                set = true;
                break;
            }
            if (set)
                break;
        }
    }

    const QString ratingKey = VLAttributeKey::audienceRating;
    // Runs after the loop, because it needs both the raw rating in the result and the copy in
    // rawValues.
    if (result.contains(ratingKey)) {
        const QString raw = result.value(ratingKey).toString();
        const QString decoded = stringByTrimmingWhitespace(decodeHTML(raw));
        if (decoded.isEmpty()) {
            // The rating shown as a picture: its alternative text.
            if (const std::optional<QString> alt = pieceBetween(rawValues.value(ratingKey), QStringLiteral("alt=\""),
                    QStringLiteral("\""), whole(rawValues.value(ratingKey))))
                result.insert(ratingKey, *alt);
        } else {
            // "PG-13 (Parental Guidance)" is cut at the bracket to "PG-13"; a rating without a
            // bracket is kept whole.
            const qsizetype bracket = decoded.indexOf(QLatin1Char('('));
            result.insert(ratingKey, bracket < 0 ? decoded : stringByTrimmingWhitespace(decoded.left(bracket)));
        }
    }
    for (const QString &key : {VLAttributeKey::actors, VLAttributeKey::directors}) {
        if (!result.contains(key))
            continue;
        QStringList names;
        // Turns the text into a list, so "A, B" becomes "A" and "B". From here on these two keys
        // hold a QStringList, unlike the plain strings of the other labels.
        for (const QString &name : plainTrimmed(result.value(key).toString()).split(QLatin1Char(',')))
            names.append(stringByTrimmingWhitespace(name));
        result.remove(key);
        if (!names.isEmpty())
            result.insert(key, names);
    }
    const QString durationKey = VLAttributeKey::duration;
    if (result.contains(durationKey)) {
        // "120 minutes" gives 120 and is stored as a whole number. Outside 1 to 999 the entry is
        // removed, so the raw text does not pass for a duration.
        const double minutes = digitsValue(digitsOnly(result.value(durationKey).toString()));
        if (minutes >= 1 && minutes <= 999)
            result.insert(durationKey, qlonglong(minutes));
        else
            result.remove(durationKey);
    }
    const QString regionKey = VLAttributeKey::regionCode;
    if (result.contains(regionKey)) {
        const QString region = result.value(regionKey).toString();
        // Tested before the digits are read, as a text such as "All Regions" has no number to
        // give.
        if (region.toLower().contains(QLatin1String("all"))) {
            result.insert(regionKey, QStringLiteral("ALL"));
        } else {
            // Only the part before "(" is read: "Region 2 (PAL 576)" gives 2, where the digits of
            // the whole text would give 2576. A number of 9 or more removes the entry.
            const double number = digitsValue(digitsOnly(region.section(QLatin1Char('('), 0, 0)));
            if (number < 9)
                result.insert(regionKey, QString::number(qlonglong(number)));
            else
                result.remove(regionKey);
        }
    }
}

void VLFetcherAmazon::readTableDetails(const QString &page, const QString &locale, QVariantMap &result)
{
    // The format of the chosen variant goes straight into dict(), not into the result, which is
    // why it is tied to the request here and why this method cannot be const.
    if (requestedFetchKeys().contains(formatKey)) {
        const VLRange item
            = between(page, QStringLiteral("<strong>This item:"), QStringLiteral("</label>"), whole(page));
        if (found(item)) {
            if (const std::optional<QString> format
                = pieceBetween(page, QStringLiteral("</span>"), QStringLiteral("</span>"), item))
                dict().insert(formatKey, stringByTrimmingWhitespace(*format));
        }
    }
    // The marker is compared literally, so the single quotes are part of what the page must
    // contain.
    const VLRange table = from(page, QStringLiteral("<div id='nonHeroSection"), QStringLiteral("</div>"), whole(page));
    if (!found(table))
        return;
    // The label cell and its value both end at "</td>", so the value is the content of the cell
    // that follows. This fills the page's own labels, and the loop below the attribute keys.
    readLabelledEntries(
        page, table, QStringLiteral("<td class='a-span3'>"), QStringLiteral("</td>"), QStringLiteral("</td>"), result);
    const QMap<QString, QStringList> labels = labelsForLocale(locale);
    for (const QString &key : keyOrder) {
        for (const QString &label : labels.value(key)) {
            // For "<span>Studio</span></td><td>Acme</td></tr>" the piece is the rest of the row,
            // which decodes to "Acme". The labels of this layout carry no colon.
            const std::optional<QString> value
                = pieceBetween(page, QStringLiteral("<span>%1</span></td>").arg(label), QStringLiteral("</tr>"), table);
            if (value) {
                result.insert(key, stringByTrimmingWhitespace(decodeHTML(*value)));
                break;
            }
        }
    }
}

void VLFetcherAmazon::readTracks(const QString &page, const QUrl &pageUrl, QVariantMap &result) const
{
    // Guards the titles only. The link to a track-list page is recorded without it, and the album
    // fetcher checks the request before it follows the link.
    const bool requested = requestedFetchKeys().contains(tracksKey);
    // Each source gives its pieces and how a piece becomes a title; the first that finds pieces
    // decides, even when no title is left of them.
    const auto take = [&](const QStringList &pieces, const std::function<QString(const QString &)> &title) {
        if (!requested || pieces.isEmpty() || result.contains(tracksKey))
            return;
        QStringList titles;
        for (const QString &piece : pieces) {
            const QString name = title(piece);
            if (!name.isEmpty())
                titles.append(name);
        }
        result.insert(tracksKey, titles);
    };

    const qsizetype albumList = page.indexOf(QLatin1String("id=\"albumTrackList\""));
    if (albumList >= 0) {
        QStringList pieces = piecesBetween(page, VLRange {albumList, page.size() - albumList},
            QStringLiteral("<td class=\"titleCol\">"), QStringLiteral("</td>"), false);
        // Cells without "_trk" go before take() sees the list. If none is left the list is empty,
        // take() does nothing, and the next source gets its turn.
        pieces.removeIf([](const QString &piece) { return !piece.contains(QLatin1String("_trk")); });
        take(pieces, [](const QString &piece) {
            const QString decoded = decodeHTML(piece);
            return decoded.contains(QLatin1Char('.')) ? afterFirstDot(decoded) : decoded;
        });
    }
    const qsizetype musicTracks = page.indexOf(QLatin1String("MusicTracksText"));
    if (musicTracks >= 0) {
        const VLRange rest {musicTracks, page.size() - musicTracks};
        const qsizetype allTracks = page.indexOf(QLatin1String("dp_tracks_all"), musicTracks);
        if (allTracks >= 0) {
            // The link's address stands before the marker, so the search starts up to 100
            // characters earlier, but not before the track section: with the section at 5000, a
            // marker at 5400 gives 5300 and one at 5040 gives 5000.
            const qsizetype start = std::max(musicTracks, allTracks - 100);
            if (std::optional<QString> link = pieceBetween(
                    page, QStringLiteral("<a href=\""), QStringLiteral("\">"), VLRange {start, page.size() - start})) {
                // The fragment is cut off: "/tracks?a=1#dp_tracks_all" becomes "/tracks?a=1".
                const QString address = stringByTrimmingWhitespace(*link).section(QLatin1Char('#'), 0, 0);
                if (const std::optional<QUrl> url = siteAddress(address, pageUrl))
                    result.insert(tracksUrlKey, url->toString());
            }
        } else {
            // Without a link to a full list the section's first table is read directly, one title
            // per cell with its number cut off.
            const VLRange body = between(page, QStringLiteral("<tbody"), QStringLiteral("</tbody>"), rest);
            if (found(body))
                take(piecesBetween(page, body, QStringLiteral("<td>"), QStringLiteral("</td>"), true), afterFirstDot);
        }
    }
    if (requested && !result.contains(tracksKey)) {
        take(piecesBetween(page, whole(page), QStringLiteral("TrackTitleColumn"), QStringLiteral("</td>"), false),
            [](const QString &piece) {
                // The title is the link inside the cell; a cell without one gives an empty string,
                // which take() leaves out.
                const VLRange link = from(piece, QStringLiteral("<a "), QStringLiteral("</a>"), whole(piece));
                return found(link) ? flattenHTML(textOf(piece, link)) : QString();
            });
    }
    // The last source, the sample player, is read only when no source before it has set the key.
    if (requested && !result.contains(tracksKey)) {
        const VLRange player
            = from(page, QStringLiteral("toggleCDSamplePlayback"), QStringLiteral("<script"), whole(page));
        if (found(player)) {
            take(piecesBetween(page, player, QStringLiteral("div class=\"a-row\">"), QStringLiteral("</div>"), false),
                [](const QString &piece) {
                    // In "1. Intro<br>" the name stands between the first ". " and the line break,
                    // which gives "Intro".
                    const std::optional<QString> name
                        = pieceBetween(piece, QStringLiteral(". "), QStringLiteral("<br>"), whole(piece));
                    return name ? flattenHTML(*name) : QString();
                });
        }
    }
}

std::optional<QUrl> VLFetcherAmazon::siteAddress(const QString &link, const QUrl &pageUrl) const
{
    // A relative link such as "/tracks" takes its scheme and host from the page's own address; an
    // absolute one keeps its own, so the checks below have to look at the resolved form.
    const QUrl url = pageUrl.resolved(QUrl(link));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // The link comes from page text and may name any host. Only the member's own site and the
    // image site pass, and the caller then stores no address at all for the others.
    if (!VLSiteHosts::isHostOfSite(url.host(), site()) && !VLSiteHosts::isHostOfSite(url.host(), imageSite))
        return std::nullopt;
    return url;
}

// --- Search and corrections ----------------------------------------------------------------------------

void VLFetcherAmazon::setupUPCSearch()
{
    fetchKeys().append(sellerSearchPage);
    QUrl url = VLSiteHosts::url(site(), QStringLiteral("/gp/seller/search.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ld"), QStringLiteral("direct-link"));
    query.addQueryItem(QStringLiteral("index"), QStringLiteral("aps"));
    // Blanks are taken out first, so "0 12345 67890 5" becomes "012345678905". The value is
    // percent-encoded here because QUrlQuery passes a "+" on as it is, and the fully encoded query
    // below keeps these escapes.
    query.addQueryItem(QStringLiteral("keywords"),
        QString::fromLatin1(QUrl::toPercentEncoding(noSpaces(dict().value(VLAttributeKey::originalUpc).toString()))));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    fetchDict().insert(sellerSearchPage, url);
    // Besides the queue entry and the address, the current key must be set, since processData()
    // chooses its branch by it.
    setCurrentFetchKey(sellerSearchPage);
}

bool VLFetcherAmazon::handleUPCSearch(const QString &productPath)
{
    // Each failure below bails and returns false with no page queued, so the caller must stop at
    // once. True means that the main page is queued with its address.
    const std::optional<QString> page = stringFromWebData(data());
    if (!page) {
        bail(QStringLiteral("the seller search is not text"));
        return false;
    }
    const VLRange table
        = from(*page, QStringLiteral("<table class=\"search-result\""), QStringLiteral("</table>"), whole(*page));
    if (!found(table)) {
        bail(QStringLiteral("no result in the seller search"));
        return false;
    }
    const std::optional<QString> address
        = pieceBetween(*page, QStringLiteral("<a href=\""), QStringLiteral("\""), table);
    // From "/gp/product/B000000001?ie=1" this takes "B000000001". An address without a "?" behind
    // the product counts as none.
    const std::optional<QString> asin = address
        ? pieceBetween(*address, QStringLiteral("product/"), QStringLiteral("?"), whole(*address))
        : std::nullopt;
    if (!asin) {
        bail(QStringLiteral("no product in the seller search"));
        return false;
    }
    const QString trimmed = stringByTrimmingWhitespace(*asin);
    // The ASIN goes into an address: only letters and digits are an ASIN at all.
    if (trimmed.isEmpty() || !std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
            // isLetterOrNumber() also accepts letters and digits of other scripts, such as
            // full-width digits; the bound of 128 limits it to ASCII.
            return c.isLetterOrNumber() && c.unicode() < 128;
        })) {
        bail(QStringLiteral("the seller search names no valid product"));
        return false;
    }
    // The code is stored only on request, but the product page's address is built from it in
    // either case.
    if (requestedFetchKeys().contains(VLAttributeKey::asin))
        dict().insert(VLAttributeKey::asin, trimmed);
    fetchKeys().append(mainPage);
    const QString encodedAsin = QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
    const QUrl url = VLSiteHosts::url(site(), productPath.arg(encodedAsin));
    fetchDict().insert(mainPage, url);
    return true;
}

void VLFetcherAmazon::processImagesFromMainSourceString(const std::optional<QString> &page)
{
    if (!page || !requestedFetchKeys().contains(imageKey))
        return;
    const QString imageBase = VLSiteHosts::baseUrl(imageSite).toString();
    if (imageBase.isEmpty())
        return;
    // The two identifiers are tried in order, and the first that yields a valid address is queued;
    // the method then returns, so at most one cover page is added.
    for (const char *identifier : {"imgBlkFront", "landingImage"}) {
        const VLRange block = from(
            *page, QStringLiteral("\"%1\"").arg(QLatin1String(identifier)), QStringLiteral(".jpg"), whole(*page));
        if (!found(block))
            continue;
        // Starts at the image site's base address, so an image from another host is not taken.
        // Both markers belong to the range, which makes the piece a complete address up to ".jpg".
        const VLRange address = from(*page, imageBase, QStringLiteral(".jpg"), block);
        if (!found(address))
            continue;
        // Strict parsing refuses a piece with quotes or blanks in it, as when the base address and
        // ".jpg" belong to different attributes; the next identifier then gets its turn.
        const QUrl url(textOf(*page, address), QUrl::StrictMode);
        if (!url.isValid())
            continue;
        fetchKeys().append(imageLargePage);
        fetchDict().insert(imageLargePage, url);
        return;
    }
}

void VLFetcherAmazon::processTitleForAlbumsWithResultDictionary(QVariantMap &result)
{
    const bool titleRequested = requestedFetchKeys().contains(titleKey);
    const bool formatRequested = requestedFetchKeys().contains(formatKey);
    // Runs when either key is requested, because the format is read out of the title; each is then
    // written only if it was itself asked for.
    if (!result.contains(titleKey) || (!titleRequested && !formatRequested))
        return;
    const auto withoutEdition = [](const QString &text) {
        // "Blue [Import]" is cut at the last "[" to "Blue". Without a "]" after it the text stays
        // whole.
        const qsizetype open = text.lastIndexOf(QLatin1Char('['));
        return open >= 0 && text.indexOf(QLatin1Char(']'), open + 1) >= 0 ? stringByTrimmingWhitespace(text.left(open))
                                                                          : text;
    };
    QString title = result.value(titleKey).toString();
    QString format;
    const VLRange brackets = rangeBetweenString(title, QStringLiteral("("), QStringLiteral(")"), BackwardsSearch);
    // The location is that of the text behind "(", so a value above 1 means that at least one
    // character stands before the bracket; otherwise cutting would leave no title.
    if (found(brackets) && brackets.location > 1) {
        format = stringByTrimmingWhitespace(textOf(title, brackets));
        // In "Blue (Deluxe) [Import]" the bracket's text starts at 6, so the format is "Deluxe"
        // and the first 5 characters give "Blue". The part in square brackets goes with the cut.
        title = withoutEdition(stringByTrimmingWhitespace(title.left(brackets.location - 1)));
    } else {
        title = withoutEdition(title);
    }
    if (titleRequested)
        dict().insert(titleKey, title);
    // A null format means that no bracket was accepted above. The result is updated along with
    // dict(), so later steps on the same map see this format.
    if (!format.isNull() && formatRequested) {
        dict().insert(formatKey, format);
        result.insert(formatKey, format);
    }
}

void VLFetcherAmazon::processFormatForMoviesWithString(const QString &page)
{
    if (!requestedFetchKeys().contains(formatKey))
        return;
    const VLRange byline = from(page, QStringLiteral("<div id=\"byline\""), QStringLiteral("</div>"), whole(page));
    if (!found(byline))
        return;
    // Narrows in steps from the byline to the text behind "Format" and then to a span, so that the
    // first span after that word is read and not an earlier one of the byline.
    const VLRange formatPart = between(page, QStringLiteral("Format"), QStringLiteral("</div>"), byline);
    if (!found(formatPart))
        return;
    const std::optional<QString> span
        = pieceBetween(page, QStringLiteral("<span>"), QStringLiteral("</span>"), formatPart);
    if (!span)
        return;
    // The page comes here as the caller passes it, not as the evened-out copy inside
    // dictionaryForString(), so "&nbsp;" is replaced before decoding and the trimming can remove
    // it.
    const QString format
        = stringByTrimmingWhitespace(decodeHTML(replaceString(*span, QStringLiteral("&nbsp;"), QStringLiteral(" "))));
    // A blank format is not written, so a value already in dict() is kept.
    if (containsNonWhitespace(format))
        dict().insert(formatKey, format);
}
