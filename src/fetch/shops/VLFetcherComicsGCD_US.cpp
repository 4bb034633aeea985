/*
 * Finds the fields of a comic issue in the HTML of its page by fixed markers and writes them into
 * dict(), the map the readers share. readIssuePage is the entry and runs the readers in turn over
 * the same text; one that returns early does not stop the next. Several readers let an update
 * helper fill a key and then take out or rewrite that value, so a key can hold a raw list for a
 * moment.
 */
#include "fetch/shops/VLFetcherComicsGCD_US.h"

#include <QVariantList>
#include <algorithm>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

using namespace VLCategory;

namespace {

// Credit names that name nobody.
const QStringList ignoredCreditNames = {QStringLiteral("?"), QStringLiteral("typeset"), QStringLiteral("various")};
// Entries of the table of contents that are no story.
const QStringList skippedStoryTitles = {QStringLiteral("[no title indexed]"), QStringLiteral("[advertisements]"),
    QStringLiteral("[title page]"), QStringLiteral("[next issue]")};
// What the database writes where it does not know a barcode digit.
const QStringList barcodeRejects = {QStringLiteral("?")};

// The text before the first occurrence of the character, or all of it.
QString cutBefore(const QString &text, QChar character)
{
    const qsizetype index = text.indexOf(character);
    return index >= 0 ? text.left(index) : text;
}

QVariantMap roleDict(const QString &name, const QString &role)
{
    return {{VLAttributeKey::name, name}, {VLAttributeKey::role, role}};
}

} // namespace

VLFetcherComicsGCD_US::VLFetcherComicsGCD_US(QObject *parent)
    : VLComicFetcher(database(), parent)
{
}

const VLComicFetcher::Database &VLFetcherComicsGCD_US::database()
{
    using namespace VLAttributeKey;
    // Built on the first call and kept from then on, so the reference stays valid, also for the
    // base constructor, which gets it before this object is complete.
    static const Database database {
        {QStringLiteral("VLFetcherComicsGCD_US"), QStringLiteral("ComicsGrandComicsDatabase"),
            QStringLiteral("GrandComicsDatabase"), QStringLiteral("GrandComicsDatabaseCovers"), QStringLiteral("US"),
            QStringLiteral("Grand Comics Database"),
            {title, issueNumber, publisher, price, imageUrl, imageUrlLarge, imageUrlMedium, image, imageLarge,
                imageMedium, pages, stories, characters, artists, format, series, datePublished, datePublishedBitFlag,
                originalDatePublished, originalDatePublishedBitFlag, productDescription, upc}},
        originalGcdn, QStringLiteral("/issue/%1/")};
    return database;
}

void VLFetcherComicsGCD_US::readIssuePage(const QString &text)
{
    using namespace VLAttributeKey;
    readTitle(text);
    readBarcode(text);
    if (isRequested(price)) {
        if (const std::optional<QString> prices
            = between(text, QStringLiteral("<dd id=\"issue_price\">"), QStringLiteral("</dd>"))) {
            if (const auto found = priceOfText(*prices, VLItem::priceLocales())) {
                dict().insert(price, found->first);
                dict().insert(priceLocale, found->second);
            }
        }
    }
    updateStringForKey(publisher, text, QStringLiteral("<a href=\"/publisher/"), QStringLiteral("/a>"),
        QStringLiteral(">"), QStringLiteral("<"));
    updateIntegerForKey(pages, text, QStringLiteral("issue_pages"), QStringLiteral("<"));
    readStories(text);
    readCharacters(text);
    readCredits(text);
    readSeries(text);
    readCoverDate(text);
    readBinding(text);
    readDescription(text);
    readCoverAddresses(text);
    // Both calls name address keys that readCoverAddresses fills, so that reader has to run first.
    // The large cover is queued ahead of the medium one, its second choice.
    queueCoverPage(imageLarge, imageUrlLarge);
    queueCoverPage(imageMedium, imageUrlMedium);
}

// Stores the series name as the title and, only if an issue number is asked for, adds that number:
// "Example" and "#12" give the title "Example #12" and the issue number 12.
void VLFetcherComicsGCD_US::readTitle(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(title, text, QStringLiteral("<span id=\"series_name\">"), QStringLiteral("</span>"));
    if (!isRequested(issueNumber))
        return;
    const std::optional<QString> span
        = block(text, QStringLiteral("<span class=\"issue_number\">"), QStringLiteral("</span>"));
    const std::optional<QString> piece
        = span ? between(*span, QStringLiteral(">"), QStringLiteral("</")) : std::nullopt;
    if (!piece)
        return;
    // Trimmed again after the sign, so "# 12" and "#12" both become "12"; a blank left in front
    // would make the comparison with the bare digits fail.
    QString number = stringByTrimmingWhitespace(flattenHTML(*piece));
    if (number.startsWith(u'#'))
        number = stringByTrimmingWhitespace(number.mid(1));
    const QString digits = digitsOnly(number);
    if (digits.isEmpty())
        return;
    // A number that is not whole ("12.1") keeps its form in the title and gives no issue number.
    const bool whole = digits == number;
    const double value = digitsValue(digits);
    // Whole numbers count from 1 to 99999; 0 or 100000 ends here, with no issue number and no
    // addition to the title.
    if (whole && (value <= 0 || value >= 100000))
        return;
    if (whole)
        dict().insert(issueNumber, qlonglong(value));
    // A whole number is written from its value, so "007" shows as "#7", while "12.1" is shown as
    // read.
    if (dict().contains(title)) {
        const QString shown = whole ? QString::number(qlonglong(value)) : number;
        dict().insert(title, QStringLiteral("%1 #%2").arg(dict().value(title).toString(), shown));
    }
}

void VLFetcherComicsGCD_US::readBarcode(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(upc))
        return;
    const std::optional<QString> barcode
        = textBetween(text, QStringLiteral("id=\"barcode\">"), QStringLiteral("</dd>"));
    if (!barcode)
        return;
    const QString code = noSpaces(*barcode);
    const bool rejected = std::any_of(barcodeRejects.cbegin(), barcodeRejects.cend(),
        [&code](const QString &reject) { return code.contains(reject); });
    // One unknown digit spoils the whole code: with the "?" merely taken out, the rest would be a
    // different number.
    if (!code.isEmpty() && !rejected)
        dict().insert(upc, code);
}

// Entries are the outer loop and currencies the inner one, so the order of the price list decides
// first. With "0.10 USD; 0.15 CAD" and the currencies CAD, USD, the first entry fails on CAD,
// matches USD and gives 0.10 with USD; the second entry is not reached.
std::optional<std::pair<double, QString>> VLFetcherComicsGCD_US::priceOfText(
    const QString &text, const QStringList &currencies)
{
    for (const QString &entry : text.split(u';')) {
        const QString component = stringByTrimmingWhitespace(entry);
        for (const QString &currency : currencies) {
            // Any entry ends with the empty string, so an empty currency would match them all.
            if (currency.isEmpty() || !component.endsWith(currency))
                continue;
            const double value = doubleValue(component.left(component.indexOf(currency)));
            if (value >= 0 && value < 10000)
                return std::pair {value, currency};
            // The currency fits but the amount is below 0 or at least 10000, so the search goes on
            // with the next entry, not with another currency.
            break;
        }
    }
    return std::nullopt;
}

void VLFetcherComicsGCD_US::readStories(const QString &text)
{
    using namespace VLAttributeKey;
    updateMultipleStringForKey(
        stories, text, QStringLiteral("<span class=\"toc_story_title\">"), QStringLiteral("</span>"), true);
    if (!dict().contains(stories))
        return;
    // Skipped titles are compared in lower case, as their list is written that way, but repeats by
    // exact spelling, so two titles that differ only in case both stay. If no title is kept, an
    // empty list is stored.
    QStringList kept;
    for (const QString &story : dict().value(stories).toStringList()) {
        if (!skippedStoryTitles.contains(story.toLower()) && !kept.contains(story))
            kept.append(story);
    }
    dict().insert(stories, kept);
}

// The characters key only collects the raw lists: take() removes it again, and the names, each
// once and in page order, go under characterRoleDicts.
void VLFetcherComicsGCD_US::readCharacters(const QString &text)
{
    using namespace VLAttributeKey;
    updateMultipleStringForKey(characters, text, QStringLiteral("Characters</span>"), QStringLiteral("</span>"), true);
    if (!dict().contains(characters))
        return;
    QStringList names;
    for (const QString &list : dict().take(characters).toStringList()) {
        for (const QString &piece : list.split(u';')) {
            // The part in parentheses names who the character is; the blank before it stays.
            const QString name = cutBefore(stringByTrimmingWhitespace(piece), u'(');
            if (!names.contains(name))
                names.append(name);
        }
    }
    QVariantList dicts;
    for (const QString &name : std::as_const(names))
        dicts.append(roleDict(name, QString()));
    dict().insert(characterRoleDicts, dicts);
}

void VLFetcherComicsGCD_US::readCredits(const QString &text)
{
    using namespace VLAttributeKey;
    // The lists are left unflattened because the tags are still needed below, to part the entries
    // and to tell the label from the names.
    updateMultipleStringForKey(artists, text, QStringLiteral("<dl class=\"credits\">"), QStringLiteral("</dl>"), false);
    if (!dict().contains(artists))
        return;
    QVariantList credits;
    for (const QString &list : dict().take(artists).toStringList()) {
        for (const QString &entry : list.split(QStringLiteral("</dd>"))) {
            const QString piece = stringByTrimmingWhitespace(entry);
            const std::optional<QString> value
                = between(piece, QStringLiteral("class=\"credit_value\">"), QStringLiteral("</span>"));
            if (!value)
                continue;
            const QString role = between(piece, QStringLiteral("class=\"credit_label\">"), QStringLiteral("</span>"))
                                     .value_or(QString());
            for (const QString &name : value->split(u';')) {
                if (ignoredCreditNames.contains(name.toLower()))
                    continue;
                // Cutting at both brackets leaves the text before whichever comes first: "A.
                // Artist [as A. A.] (inks)" loses "(inks)", then "[as A. A.]", and trimming gives
                // "A. Artist".
                const QVariantMap credit
                    = roleDict(stringByTrimmingWhitespace(cutBefore(cutBefore(name, u'('), u'[')), role);
                // Name and role are compared together, so the same name in another role is a
                // credit of its own.
                if (!credits.contains(credit))
                    credits.append(credit);
            }
        }
    }
    dict().insert(artistRoleDicts, credits);
}

void VLFetcherComicsGCD_US::readSeries(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(series, text, QStringLiteral("<span id=\"series_name\">"), QStringLiteral("</span>"));
    if (!dict().contains(series))
        return;
    const std::optional<QString> data = block(text, QStringLiteral("class=\"item_data\""), QStringLiteral("</div>"));
    const qsizetype mark = data ? data->indexOf(QLatin1String(" Series")) : -1;
    if (mark < 0)
        return;
    // Five characters hold a four-digit year and the one before it. In "Example, 1962 Series" the
    // mark is at 13, the piece from 8 is " 1962", and a series named "Example" becomes "Example
    // (1962)". The bound of 0 serves a mark near the start of the block.
    const qsizetype from = std::max<qsizetype>(0, mark - 5);
    const QString digits = digitsOnly(data->mid(from, mark - from));
    const double year = digits.isEmpty() ? 0 : digitsValue(digits);
    if (year > 0 && year < 10000)
        dict().insert(series, QStringLiteral("%1 (%2)").arg(dict().value(series).toString(), digits));
}

// Needs exactly two words, month and year, within the parentheses; any other count gives nothing.
// "(September 1962)" is cut to "September 1962" and gives 15 September 1962 with precision 1.
std::optional<VLFetcher::PartialDate> VLFetcherComicsGCD_US::coverDateOfText(const QString &text)
{
    QString rest = cutBefore(text, u')');
    if (const qsizetype open = rest.indexOf(u'('); open >= 0)
        rest = rest.mid(open + 1);
    const QStringList parts = rest.split(u' ');
    if (parts.size() != 2)
        return std::nullopt;
    const QString digits = digitsOnly(parts.at(1));
    const double year = digits.isEmpty() ? 0 : digitsValue(digits);
    if (year < 1 || year > 9999)
        return std::nullopt;
    const int month = monthOfText(parts.at(0).toLower(), true);
    // A month of 0 means that the first word names no month. June then puts the date near the
    // middle of the year, and the precision of 2 tells that only the year is known.
    const QDateTime date = dateAtMiddayWithYear(gregorianCalendar(), qint64(year), month ? month : 6, 15);
    if (!date.isValid())
        return std::nullopt;
    return PartialDate {date, month ? 1 : 2};
}

void VLFetcherComicsGCD_US::readCoverDate(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(datePublished) && !isRequested(originalDatePublished))
        return;
    // The start marker leaves the tag open, so a headline with attributes is found too. Searching
    // for the date only within the headline keeps other blocks of the class "right" out.
    const std::optional<QString> headline = between(text, QStringLiteral("<h1"), QStringLiteral("</h1>"));
    if (!headline || !containsNonWhitespace(*headline))
        return;
    const std::optional<QString> dateText = textBetween(
        stringByTrimmingWhitespace(*headline), QStringLiteral("<div class=\"right\">"), QStringLiteral("</div>"));
    if (!dateText)
        return;
    if (const std::optional<PartialDate> date = coverDateOfText(*dateText))
        storeCoverDate(date->date, date->precision, true);
}

void VLFetcherComicsGCD_US::readBinding(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(format, text, QStringLiteral("id=\"format_binding\">"), QStringLiteral("</dd>"));
    if (dict().contains(format))
        dict().insert(format, cutBefore(dict().value(format).toString(), u'('));
}

// Joins the synopsis and the indexer's notes, in that order, with an empty line between the parts.
// Both pass through the same key, so the synopsis has to be taken out before the notes are read;
// otherwise the two would get in each other's way.
void VLFetcherComicsGCD_US::readDescription(const QString &text)
{
    using namespace VLAttributeKey;
    QStringList parts;
    updateStringForKey(productDescription, text, QStringLiteral("Synopsis</span>"), QStringLiteral("</span>"));
    if (dict().contains(productDescription))
        parts.append(dict().take(productDescription).toString());
    updateMultipleStringForKey(productDescription, text, QStringLiteral("Indexer Notes"), QStringLiteral("</p>"), true);
    parts += dict().take(productDescription).toStringList();
    if (!parts.isEmpty())
        dict().insert(productDescription, parts.join(QStringLiteral("\n\n")));
}

void VLFetcherComicsGCD_US::readCoverAddresses(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequestingImages())
        return;
    const std::optional<QString> area
        = between(text, QStringLiteral("<div class=\"coverImage\">"), QStringLiteral("</div>"));
    if (!area)
        return;
    QStringList links
        = piecesBetween(*area, VLRange {0, area->size()}, QStringLiteral("<a href=\""), QStringLiteral("</a>"), false);
    links.removeIf([](const QString &link) { return !link.contains(QLatin1String("img src=")); });
    // Holds the links by reference and so sees the list as it is at the call. The list is narrowed
    // only if both words occur; a page with one kind of cover keeps all its picture links.
    const auto holding = [&links](const char *word) {
        return std::any_of(
            links.cbegin(), links.cend(), [word](const QString &link) { return link.contains(QLatin1String(word)); });
    };
    // Of a cover printed for comic shops and one for newsstands, the newsstand one is the issue's.
    if (holding("Direct") && holding("Newsstand"))
        links.removeIf([](const QString &link) { return !link.contains(QLatin1String("Newsstand")); });
    if (links.isEmpty())
        return;
    const std::optional<QString> source
        = between(links.constFirst(), QStringLiteral("img src=\""), QStringLiteral("\""));
    const std::optional<QString> address
        = source ? block(*source, QStringLiteral("https://"), QStringLiteral(".jpg")) : std::nullopt;
    if (!address)
        return;
    // The address names its size by its width: w100, w200 or w400.
    const auto sized = [&address](const QString &width, const QString &other) {
        // Works on a copy, since replace() changes the string in place and both sizes start from
        // the same address. For the large cover w100 and w200 both become w400, and an address
        // that already has w400 stays as it is.
        return QString(*address).replace(QLatin1String("w100"), width).replace(other, width);
    };
    const struct
    {
        const QString &key;
        QString address;
    } sizes[] = {{imageUrlLarge, sized(QStringLiteral("w400"), QStringLiteral("w200"))},
        {imageUrlMedium, sized(QStringLiteral("w200"), QStringLiteral("w400"))}};
    for (const auto &size : sizes) {
        if (!isRequested(size.key))
            continue;
        if (const std::optional<QUrl> url = coverAddress(size.address))
            dict().insert(size.key, url->toString());
    }
}
