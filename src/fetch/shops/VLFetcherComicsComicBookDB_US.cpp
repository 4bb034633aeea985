/*
 * Reads a comic issue from one page by looking for fixed pieces of its markup and puts the results
 * into dict(). readIssuePage() first runs the page through tidied(), because the markers are
 * compared literally, and then lets one reader after another search the same text. Several readers
 * store raw text under the target key and afterwards shorten, replace or remove it, so the steps
 * within them can't be swapped freely. Credits and characters become maps of name and role without
 * duplicates. The cover comes last, and its address is stored only after its path and host are
 * checked.
 */
#include "fetch/shops/VLFetcherComicsComicBookDB_US.h"

#include <QSet>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

namespace {

// What the database shows where nobody entered a synopsis.
const QStringList emptySynopsisTexts = {QStringLiteral("None entered.")};

// Where credit lines stand: beside the headline, and in the table of an issue of several stories.
struct CreditArea
{
    QLatin1StringView startTag;
    QLatin1StringView endTag;
};
// The order here is the order of the finished credits. Both areas are searched independently, so a
// page with only one of them still gives its credits.
const CreditArea creditAreas[] = {
    {QLatin1StringView("\"page_headline\">"), QLatin1StringView("</table>")},
    {QLatin1StringView("page_subheadline\">Multiple Stories in this Issue</span>"), QLatin1StringView("</table>")},
};
// The roles a credit line may name; a line under any other label is not read.
const QLatin1StringView creditRoles[] = {QLatin1StringView("Writer"), QLatin1StringView("Editor"),
    QLatin1StringView("Penciller"), QLatin1StringView("Inker"), QLatin1StringView("Colorist"),
    QLatin1StringView("Letterer"), QLatin1StringView("Cover Artist")};
// Closes every credit line of a credit text.
const QString creditSeparator = QStringLiteral("[***delimiter***]");

// Compared as a whole, so one more class name inside the attribute would keep it from matching;
// tidied() has to run first.
const QString headlineTag = QStringLiteral("<span class=\"page_headline\">");
const QString coverPath = QStringLiteral("/graphics/comic_graphics/");

// Gives the whole text back when the character doesn't occur.
QString cutBefore(const QString &text, QChar character)
{
    const qsizetype index = text.indexOf(character);
    return index >= 0 ? text.left(index) : text;
}

// Equal names with equal roles give equal maps, which is what readCharacters() relies on to find
// duplicates.
QVariantMap roleDict(const QString &name, const QString &role)
{
    return {{VLAttributeKey::name, name}, {VLAttributeKey::role, role}};
}

// Whether a piece of page text may go into the cover path: it must stay a file below that path.
bool staysInCoverPath(const QString &piece)
{
    // Each of these could lead out of the folder: ".." climbs up, "?" and "#" end the path, "//"
    // and ":" can introduce a host or a scheme. A single slash is allowed, so subfolders work.
    for (const char *escape : {"..", "?", "#", "//", ":"}) {
        if (piece.contains(QLatin1String(escape)))
            return false;
    }
    return true;
}

// The first role marker of the credit text, the earlier role on equal positions: the role and
// the range of its credit line after the marker.
std::optional<std::pair<QString, VLRange>> firstCreditLine(const QString &credits)
{
    std::optional<std::pair<QString, VLRange>> first;
    qsizetype firstPosition = 0;
    // Every role has to be tried, since the order of the list says nothing about the order on the
    // page. "Inker" may stand in the text ahead of "Writer", and then it must win.
    for (const QLatin1StringView role : creditRoles) {
        const QString marker = QStringLiteral("<strong>%1(s):</strong>").arg(role);
        // A line is found only if a separator follows it, which is why creditRoleDicts() adds one
        // at the very end of the text.
        const VLRange line = rangeFromString(credits, marker, creditSeparator);
        if (line.location == VLNotFound || (first && line.location >= firstPosition))
            continue;
        // The position compared is that of the marker, while the range returned covers only the
        // text behind it, where the names are.
        firstPosition = line.location;
        first = std::pair {QString(role), rangeBetweenString(credits, marker, creditSeparator)};
    }
    return first;
}

} // namespace

VLFetcherComicsComicBookDB_US::VLFetcherComicsComicBookDB_US(QObject *parent)
    : VLComicFetcher(database(), parent)
{
}

const VLComicFetcher::Database &VLFetcherComicsComicBookDB_US::database()
{
    using namespace VLAttributeKey;
    static const Database database {
        {QStringLiteral("VLFetcherComicsComicBookDB_US"), QStringLiteral("ComicsComicBookDB"),
            QStringLiteral("ComicBookDB"), QStringLiteral("ComicBookDBCovers"), QStringLiteral("US"),
            QStringLiteral("ComicBookDB"),
            {title, issueNumber, publisher, imageUrl, imageUrlLarge, image, imageLarge, price, stories, artists,
                characters, format, pages, productDescription, series, datePublished, datePublishedBitFlag,
                originalDatePublished, originalDatePublishedBitFlag}},
        originalCbdbn, QStringLiteral("/issue.php?ID=%1")};
    return database;
}

QString VLFetcherComicsComicBookDB_US::tidied(const QString &page)
{
    // The copy is needed because replace() changes the string in place. The three steps cover the
    // class alone, first and last: "test page_headline" and "page_headline test" both end as
    // "page_headline". The last step includes the end of the tag, so it applies only where class
    // is the final attribute.
    return QString(page)
        .replace(QLatin1String("class=\"test\" "), QString())
        .replace(QLatin1String("class=\"test "), QLatin1String("class=\""))
        .replace(QLatin1String(" test\">"), QLatin1String("\">"));
}

void VLFetcherComicsComicBookDB_US::readIssuePage(const QString &page)
{
    using namespace VLAttributeKey;
    // From here on only the tidied text is used; markers with a class in them could miss on the
    // raw page.
    const QString text = tidied(page);
    readTitle(text);
    updatePriceForKey(price, text, QStringLiteral("<strong>Cover Price:</strong>"), QStringLiteral("<br>"), 100.0);
    updateStringForKey(publisher, text, QStringLiteral("<a href=\"publisher.php"), QStringLiteral("<br>"),
        QStringLiteral("\">"), QStringLiteral("</a>"));
    readStories(text);
    // Unlike the characters, the credits are stored even when none were found, as an empty list.
    if (isRequested(artists))
        dict().insert(artistRoleDicts, creditRoleDicts(text));
    readCharacters(text);
    readFormat(text);
    updateStringForKey(
        productDescription, text, QStringLiteral("<strong>Synopsis: </strong>"), QStringLiteral("<br><br>"));
    // The placeholder is removed so that the description counts as missing. If no synopsis was
    // stored, the lookup gives an empty string and nothing happens.
    if (emptySynopsisTexts.contains(dict().value(productDescription).toString()))
        dict().remove(productDescription);
    updateStringForKey(
        series, text, headlineTag, QStringLiteral("</span>"), QStringLiteral("\">"), QStringLiteral("</a>"));
    readCoverDate(text);
    readCoverAddress(text);
}

// Stores the full headline as title, number included, and derives the issue number from it. With
// no title in dict() the headline is empty, no "#" is found and the number stays unset.
void VLFetcherComicsComicBookDB_US::readTitle(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(title, text, headlineTag, QStringLiteral("</span>"));
    const QString headline = dict().value(title).toString();
    const qsizetype hash = headline.indexOf(u'#');
    if (hash < 0)
        return;
    const QString number = stringByTrimmingWhitespace(headline.mid(hash + 1));
    qsizetype length = 0;
    // Counts the digits at the start only, so "12 AB" is read as 12. A full stop with no digit
    // behind it, as in "12.", doesn't make the number a fraction.
    while (length < number.size() && number.at(length).isDigit())
        ++length;
    // A number that is not whole ("12.1") gives no issue number.
    if (length > 0 && length + 1 < number.size() && number.at(length) == u'.' && number.at(length + 1).isDigit())
        return;
    // With no digit after the "#" the value is 0. The upper limit is tested before the cast, since
    // a very long number would not fit into qlonglong.
    const double value = length ? digitsValue(number.left(length)) : 0;
    if (value < 100000)
        dict().insert(issueNumber, qlonglong(value));
}

void VLFetcherComicsComicBookDB_US::readStories(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(stories))
        return;
    QStringList titles;
    // A single story has its title in quotation marks in the subheadline; the quotation mark in
    // the marker keeps the heading for several stories from matching here.
    if (const std::optional<QString> single
        = textBetween(text, QStringLiteral("\"page_subheadline\">\""), QStringLiteral("\"</span>")))
        titles.append(*single);
    if (const std::optional<QString> table = between(text,
            QStringLiteral("page_subheadline\">Multiple Stories in this Issue</span>"), QStringLiteral("</table>"))) {
        // The titles of the first row; the rows below are the stories' other details.
        updateMultipleStringForKey(stories, *table, QStringLiteral("<tr>"), QStringLiteral("</tr>"),
            QStringLiteral("<strong>\""), QStringLiteral("\"</strong>"), true);
        // The stories key serves as a scratch place for the table's titles, and take() empties it
        // again. The titles then join a single title found above, each one once, and the key is
        // set only if there are any.
        for (const QString &story : dict().take(stories).toStringList()) {
            if (!titles.contains(story))
                titles.append(story);
        }
    }
    if (!titles.isEmpty())
        dict().insert(stories, titles);
}

// Expects tidied text, because the start tags of the credit areas contain class names. The set of
// pairs already seen spans both areas: somebody named as Writer beside the headline and again in
// the table appears once, but as Writer and Inker twice.
QVariantList VLFetcherComicsComicBookDB_US::creditRoleDicts(const QString &page)
{
    QVariantList credits;
    QSet<QString> seen;
    for (const CreditArea &area : creditAreas) {
        const std::optional<QString> areaText = between(page, area.startTag, area.endTag);
        // The area may hold other text before the credits, so the part used starts at the first
        // strong tag, which is also how every role marker begins.
        const std::optional<QString> lines
            = areaText ? block(*areaText, QStringLiteral("<strong>"), QStringLiteral("</td>")) : std::nullopt;
        if (!lines)
            continue;
        // The double line breaks between credit lines become separators, and one more is added at
        // the end. Without that last one firstCreditLine() would not find the final line.
        QString creditText = stringByTrimmingWhitespace(*lines).split(QStringLiteral("<br><br>")).join(creditSeparator)
            + creditSeparator;
        // Line by line in page order: the first role marker wins, then the text after its line.
        while (const std::optional<std::pair<QString, VLRange>> line = firstCreditLine(creditText)) {
            const auto &[role, range] = *line;
            // The range counts from the start of the present creditText, so the names must be read
            // before the text is cut below.
            for (const QString &name :
                piecesBetween(creditText, range, QStringLiteral("\">"), QStringLiteral("</a>"), true)) {
                // The separator between name and role keeps two different pairs from running
                // together into the same key.
                if (seen.contains(name + creditSeparator + role))
                    continue;
                seen.insert(name + creditSeparator + role);
                credits.append(roleDict(name, role));
            }
            // Drops everything up to the end of this line, marker included. The text gets shorter
            // with each pass, so the loop comes to an end, and lines under unknown labels are
            // skipped on the way to the next known marker.
            creditText = creditText.mid(range.location + range.length);
        }
    }
    return credits;
}

void VLFetcherComicsComicBookDB_US::readCharacters(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(characters))
        return;
    QVariantList dicts;
    const QString startTag = QStringLiteral("<strong>Characters:</strong>");
    QString working = text;
    // A page can have several character rows. Each pass searches what is left after the previous
    // row, and the loop stops when no further row is found.
    for (VLRange row = rangeBetweenString(working, startTag, QStringLiteral("</tr>")); row.location != VLNotFound;
         row = rangeBetweenString(working, startTag, QStringLiteral("</tr>"))) {
        // Each entry still has the rest of its link tag in front, as the ID and the end of the tag
        // come before the name. The row's range belongs to the text as it is now, so this must
        // happen before the cut below.
        const QStringList entries
            = piecesBetween(working, row, QStringLiteral("<a href=\"character.php?ID="), QStringLiteral("</a>"), true);
        working = working.mid(row.location + row.length);
        for (const QString &entry : entries) {
            const qsizetype nameStart = entry.indexOf(QLatin1String("\">"));
            // A link that is cut off before its name names nobody.
            if (nameStart < 0)
                continue;
            // The 2 skips the quotation mark and bracket that end the tag. The name stops at an
            // opening parenthesis, so "Anna (young)" and "Anna (old)" count as the same character
            // and are listed once.
            const QVariantMap character = roleDict(cutBefore(entry.mid(nameStart + 2), u'('), QString());
            if (!dicts.contains(character))
                dicts.append(character);
        }
    }
    if (!dicts.isEmpty())
        dict().insert(characterRoleDicts, dicts);
}

void VLFetcherComicsComicBookDB_US::readFormat(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(format, text, QStringLiteral("<strong>Format:</strong>"), QStringLiteral("<br>"));
    if (!dict().contains(format))
        return;
    const QString formatText = dict().value(format).toString();
    // The page count is taken before the format is shortened, because the shortening removes it.
    // The cut starts at the last semicolon, which then serves as the start marker: "Comic; Color;
    // 32 pages" leaves "; 32 pages" and gives 32.
    if (isRequested(pages)) {
        if (const qsizetype semicolon = formatText.lastIndexOf(u';'); semicolon >= 0)
            updateIntegerForKey(pages, formatText.mid(semicolon), QStringLiteral(";"), QStringLiteral("pages"));
    }
    // A format without the word "pages" is kept whole.
    const qsizetype pagesAt = formatText.lastIndexOf(QLatin1String("pages"));
    if (pagesAt < 0)
        return;
    // "Comic; 32 pages": the format is what stands before the page count.
    const qsizetype semicolon = pagesAt > 0 ? formatText.lastIndexOf(u';', pagesAt - 1) : -1;
    // With no semicolon before it, as in "32 pages", the text is a page count and no format, so
    // the key is removed. In "Comic; 32 pages" the semicolon is at 5 and "Comic" remains.
    if (semicolon < 0)
        dict().remove(format);
    else
        dict().insert(format, formatText.left(semicolon));
}

// Works from the end of the text: the year first, then the month name, then whatever digits follow
// it. The precision tells how much was really given, since the returned date always has a month
// and a day.
std::optional<VLFetcher::PartialDate> VLFetcherComicsComicBookDB_US::coverDateOfText(const QString &dateText)
{
    const QString text = stringByTrimmingWhitespace(dateText);
    if (text.size() < 4)
        return std::nullopt;
    // The year must be the last four characters, so text after it makes the date unreadable.
    const qlonglong year = integerValue(text.right(4));
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QString rest = text.left(text.size() - 4).toLower();
    qsizetype nameLength = 0;
    int month = monthOfText(rest, false, &nameLength);
    // Stands in for a missing day: "September 2008" becomes September 15 with precision 1. A year
    // alone becomes June 15 with precision 2.
    int day = 15;
    int precision = 1;
    if (month == 0) {
        month = 6;
        precision = 2;
    } else {
        // For "September 1, 2008" the rest is "september 1, "; behind the 9 letters of the month
        // only the digit 1 is left, so the day is 1 and the precision 0. Digits outside 1 to 31
        // are ignored and the date counts as month and year.
        const QString digits = digitsOnly(rest.mid(nameLength));
        const double dayNumber = digits.isEmpty() ? 0 : digitsValue(digits);
        if (dayNumber >= 1 && dayNumber <= 31) {
            day = int(dayNumber);
            precision = 0;
        }
    }
    // The test for 1 to 31 doesn't know the length of the month, so the finished date is checked
    // once more.
    const QDateTime date = dateAtMiddayWithYear(gregorianCalendar(), year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return PartialDate {date, precision};
}

void VLFetcherComicsComicBookDB_US::readCoverDate(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(datePublished))
        return;
    updateStringForKey(datePublished, text, QStringLiteral("<strong>:</strong>"), QStringLiteral("<br>"),
        QStringLiteral("\">"), QStringLiteral("</a>"));
    // The second label is tried only if the first gave nothing. Its link tag has a blank before
    // the closing bracket, hence the different inner marker.
    if (!dict().contains(datePublished)) {
        updateStringForKey(datePublished, text, QStringLiteral("<strong>Cover Date:</strong>"), QStringLiteral("<br>"),
            QStringLiteral("\" >"), QStringLiteral("</a>"));
    }
    if (!dict().contains(datePublished))
        return;
    // take() removes the raw text, so a date that can't be read leaves the key empty instead of
    // holding unparsed page text.
    if (const std::optional<PartialDate> date = coverDateOfText(dict().take(datePublished).toString()))
        storeCoverDate(date->date, date->precision, false);
}

void VLFetcherComicsComicBookDB_US::readCoverAddress(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(imageLarge))
        return;
    // The suffix is part of the end marker and so is missing from the piece; it is kept here to be
    // added again when the address is built. It changes together with the marker when the
    // thumbnail is used.
    QString suffix = QStringLiteral("_large.jpg");
    std::optional<QString> piece = between(text, QStringLiteral("<a href=\"graphics/comic_graphics/"), suffix + u'"');
    if (!piece) {
        suffix = QStringLiteral("_thumb.jpg");
        piece = between(text, QStringLiteral("<img src=\"graphics/comic_graphics/"), suffix + u'"');
    }
    if (!piece || !staysInCoverPath(*piece))
        return;
    const QString &coverSite = identity().imageSite;
    // A piece "12/34" with the large suffix gives the path
    // /graphics/comic_graphics/12/34_large.jpg. The finished address is stored only if it is a web
    // address whose host belongs to the cover site.
    const QUrl url = VLSiteHosts::url(coverSite, coverPath + *piece + suffix);
    if (isWebAddress(url) && VLSiteHosts::isHostOfSite(url.host(), coverSite))
        dict().insert(imageUrlLarge, url.toString());
    queueCoverPage(imageLarge, imageUrlLarge);
}
