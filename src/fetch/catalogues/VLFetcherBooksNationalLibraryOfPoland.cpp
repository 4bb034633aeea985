/*
 * Looks a book up by ISBN with one request and fills the result from the MARC text of the page
 * that answers. The start method builds the address and queues it under marcPage; the page reader
 * decodes the bytes, parses them into a VLPolishMarcText and goes on only if one of the record's
 * ISBN lines equals the code searched for. The record is then mapped field by field, with the
 * local helpers stripping cataloguing punctuation from names, places and counts. The language has
 * to be stored before the original language, which falls back on it.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfPoland.h"

#include <algorithm>

#include "fetch/catalogues/VLPolishMarcText.h"
#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksNationalLibraryOfPoland::marcPage = QStringLiteral("marcPage");

namespace {

// Five digits at most, the same limit as the length test in pagesOfLine.
constexpr int largestPageCount = 99999;

// The text without one leading "[" and then without one final "]".
QString unbracketed(const QString &text)
{
    // Each end is tested on its own, so an unpaired bracket goes too: "[Warszawa" reads
    // "Warszawa".
    QString result = text;
    if (result.startsWith(u'['))
        result.remove(0, 1);
    if (result.endsWith(u']'))
        result.chop(1);
    return result;
}

QString withoutQuotes(const QString &text)
{
    QString result = text;
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return result;
}

// The first subfield of the line (the whole line without marks), trimmed.
QString firstSubfield(const QString &line)
{
    // Without a "|" indexOf gives -1, and left(-1) returns the whole string, which is how an
    // unmarked line comes through complete.
    return stringByTrimmingWhitespace(line.left(line.indexOf(u'|')));
}

// "Mickiewicz, Adam|d(1798-1855)." reads "Adam Mickiewicz"; "Nowak, J." keeps its initial's point.
QString nameOfLine(const QString &line)
{
    QString name = firstSubfield(line);
    // A point goes only when the third character from the end is not a blank: "Kowalski, Jan."
    // loses it, while in "Nowak, J." that character is the blank before the initial. The size test
    // keeps at() inside the string.
    if (name.endsWith(u','))
        name.chop(1);
    else if (name.endsWith(u'.') && name.size() >= 3 && name.at(name.size() - 3) != u' ')
        name.chop(1);
    // The closing comma must be gone before this split. "Mickiewicz," would otherwise be cut at it
    // and come out with an empty given name and a leading blank.
    const qsizetype comma = name.indexOf(u',');
    if (comma >= 0)
        name = stringByTrimmingWhitespace(name.mid(comma + 1)) + u' ' + stringByTrimmingWhitespace(name.left(comma));
    return flattenHTML(name);
}

// The pages of a physical description that lists its parts ("256, [4] s."): the count before the
// page word, else a lone number before the first comma. A description without a comma ("256 s. ;")
// gives none.
std::optional<int> pagesOfLine(const QString &line)
{
    // The comma may stand anywhere in the line, later subfields included, whereas the count is
    // read from the first subfield alone. That is why the comma is looked for again in the extent
    // further down.
    if (!line.contains(u','))
        return std::nullopt;
    const QString extent = firstSubfield(line);
    if (const std::optional<int> count = VLCatalogueFetcher::pageCount(extent))
        return count;
    const qsizetype comma = extent.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QString number = stringByTrimmingWhitespace(extent.left(comma));
    // Only one to five ASCII digits pass, so toInt cannot overflow. "256, [4]" gives "256" and
    // then 256; "[2], 256" gives "[2]" and no count; "0" passes here but fails the range test
    // below.
    if (number.isEmpty() || number.size() > 5
        || !std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int count = number.toInt();
    return count >= 1 && count <= largestPageCount ? std::optional<int>(count) : std::nullopt;
}

// The line the publication is read from: the 260 line of blank indicators, or, in a record
// without 260, the first 264 line of the publication itself, past its indicators and the blank
// after them.
std::optional<QString> publicationLine(const VLPolishMarcText &record)
{
    const auto marker = [](const QString &tag) { return tag + u' '; };
    // Any 260 line, whatever its indicators, settles the choice, and 264 is then not consulted.
    if (!record.lines(marker(VLPublicationStatement::tag)).isEmpty())
        return record.line(QStringLiteral("260    "));
    // The list for 260 is passed empty because that tag has been ruled out above. The lambda hands
    // over the two indicators that open each line; mid(3) later skips them and one blank, so " 1
    // Warszawa" becomes "Warszawa".
    const QList<QString> found = VLPublicationStatement::fields(QList<QString>(),
        record.lines(marker(VLPublicationStatement::rdaTag)), [](const QString &line) { return line.left(2); });
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first().mid(3));
}

} // namespace

VLFetcherBooksNationalLibraryOfPoland::VLFetcherBooksNationalLibraryOfPoland(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksNationalLibraryOfPoland::catalogue()
{
    using namespace VLAttributeKey;
    // Built on the first call and kept until the program ends, so the reference given to the base
    // constructor stays valid.
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfPoland"),
        QStringLiteral("Books_PL_NationalLibrary"), QStringLiteral("CataloguePLNationalLibrary"),
        QStringLiteral("NationalLibraryOfPoland"), QStringLiteral("PL"), QStringLiteral("National Library of Poland"),
        {deweyClassNumber, editionNumber, series, volumeNumber, language, originalLanguage}};
    return identity;
}

QString VLFetcherBooksNationalLibraryOfPoland::searchedIsbn() const
{
    // Both the request and the check of the answer take the code from here, so the two compare the
    // same form. A missing ISBN enters as an empty string, and both callers test the result for
    // emptiness.
    return VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
}

void VLFetcherBooksNationalLibraryOfPoland::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = searchedIsbn();
    // The code is one path segment wherever it stands.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(isbn));
    // The literal parts are already percent-encoded ("%2C" is a comma), so only the ISBN is
    // encoded, and it is repeated three times. Without an ISBN an empty URL is passed on.
    const QUrl url = isbn.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/search/i") + segment + QStringLiteral("/i") + segment
            + QStringLiteral("/1%2C1%2C1%2CE/marc&FF=i") + segment + QStringLiteral("&1%2C0%2C"));
    startWithPage(marcPage, url);
}

void VLFetcherBooksNationalLibraryOfPoland::readPageOfKey(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey != marcPage)
        return;
    // UTF-8 can reject bytes that do not fit it, while the single-byte windows-1250 turns nearly
    // any bytes into some text. Placed first, windows-1250 would garble Polish letters sent as
    // UTF-8.
    const std::optional<QString> page = stringFromWebData(
        bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII"), QByteArrayLiteral("windows-1250")});
    if (!page)
        return;
    const std::optional<VLPolishMarcText> record = VLPolishMarcText::read(*page);
    if (!record)
        return;
    // A search may land on another edition: only the book asked for is read. Each ISBN line is
    // read on its own, so that no digits of the next line join its code into another one.
    const QString isbn = searchedIsbn();
    const QList<QString> isbnLines = record->lines(QStringLiteral("020 "));
    // A record without ISBN lines is refused as well, since none_of is true for an empty list.
    // Hyphens are taken out of a copy, because remove() changes the string it is called on.
    if (isbn.isEmpty() || std::none_of(isbnLines.cbegin(), isbnLines.cend(), [&isbn](const QString &line) {
            return VLCodeFormatter::isbnFromString(QString(line).remove(u'-')) == isbn;
        }))
        return;
    readRecord(*record);
}

void VLFetcherBooksNationalLibraryOfPoland::readRecord(const VLPolishMarcText &record)
{
    using namespace VLAttributeKey;
    const std::optional<QString> publication = publicationLine(record);

    if (const std::optional<QString> classification = record.line(QStringLiteral("080 ")))
        storeText(deweyClassNumber, stringByTrimmingWhitespace(flattenHTML(*classification)));

    if (const std::optional<QString> statement = record.line(QStringLiteral("245 "))) {
        // The prefix "245 " stops short of the indicators, so two characters are cut after
        // trimming: "10 Pan Tadeusz /" becomes "Pan Tadeusz /". The second trim takes the blank
        // that followed them.
        QString text = stringByTrimmingWhitespace(*statement);
        if (text.size() >= 2)
            text = stringByTrimmingWhitespace(text.mid(2));
        // The slash separates the title from the statement of responsibility; a line without one
        // stores no title. Dropping the "|b" mark keeps the subtitle as part of the title.
        const qsizetype slash = text.indexOf(u'/');
        if (slash >= 0)
            storeText(title, flattenHTML(stringByTrimmingWhitespace(text.left(slash).remove(QStringLiteral("|b")))));
    }

    if (isRequested(authors)) {
        QStringList names;
        QList<QString> lines;
        // First indicator 1 marks a heading that begins with the surname, the form nameOfLine
        // turns round. The main entry goes in ahead of the added ones, so the principal author
        // leads the list.
        if (const std::optional<QString> mainEntry = record.line(QStringLiteral("100 1  ")))
            lines.append(*mainEntry);
        lines += record.lines(QStringLiteral("700 1  "));
        for (const QString &line : std::as_const(lines)) {
            const QString name = nameOfLine(line);
            if (containsNonWhitespace(name))
                names.append(name);
        }
        storeList(authors, names);
    }

    if (publication) {
        // The final mark has to go before the quotes: in "Czytelnik", followed by a comma, the
        // closing quote is not the last character until the comma is removed.
        if (const std::optional<QString> name = VLPolishMarcText::subfield(*publication, u'b'))
            storeText(publisher,
                flattenHTML(stringByTrimmingWhitespace(withoutQuotes(withoutFinalMark(*name, QStringLiteral(",;"))))));
        if (const std::optional<QString> date = VLPolishMarcText::subfield(*publication, u'c'))
            storeYear(stringByTrimmingWhitespace(*date));
        // firstSubfield returns an unmarked line whole, so without this test a complete
        // publication line would be stored as the place.
        if (publication->contains(u'|'))
            storeText(placePublished,
                flattenHTML(stringByTrimmingWhitespace(
                    unbracketed(withoutFinalMark(firstSubfield(*publication), QStringLiteral(":;"))))));
    }

    if (isRequested(pages)) {
        if (const std::optional<QString> extent = record.line(QStringLiteral("300    "))) {
            // The count is written straight into dict(), past the store helpers, so the
            // isRequested test above is what keeps an unwanted count out.
            if (const std::optional<int> count = pagesOfLine(*extent))
                dict().insert(pages, *count);
        }
    }

    // The outer point goes first so that the bracket is last: "[Wyd. 2]." becomes "[Wyd. 2]" and
    // then "Wyd. 2".
    if (const std::optional<QString> edition = record.line(QStringLiteral("250    ")))
        storeText(
            editionNumber, stringByTrimmingWhitespace(unbracketed(withoutFinalMark(*edition, QStringLiteral(".")))));

    const std::optional<QString> seriesEntry = record.line(QStringLiteral("800 1  "));
    if (seriesEntry) {
        if (const std::optional<QString> name = VLPolishMarcText::subfield(*seriesEntry, u't'))
            storeText(series,
                stringByTrimmingWhitespace(unbracketed(
                    withoutFinalMark(flattenHTML(stringByTrimmingWhitespace(*name)), QStringLiteral(":;,")))));
    }
    // The 490 line is asked first; the 800 entry, already read for the series name, serves when
    // 490 is missing or has no volume. The first volume that is not empty ends the loop.
    for (const std::optional<QString> &line : {record.line(QStringLiteral("490 1  ")), seriesEntry}) {
        if (!line)
            continue;
        const QString volume = stringByTrimmingWhitespace(unbracketed(
            flattenHTML(stringByTrimmingWhitespace(VLPolishMarcText::subfield(*line, u'v').value_or(QString())))));
        if (!volume.isEmpty()) {
            storeText(volumeNumber, volume);
            break;
        }
    }

    std::optional<QString> languageFound;
    // The language code fills positions 35 to 37, so 38 characters are needed to cut it out. A
    // shorter text is handed to languageName whole.
    if (const std::optional<QString> fixed = record.line(QStringLiteral("008    ")))
        languageFound = languageName(fixed->size() >= 38 ? fixed->mid(35, 3) : *fixed);
    if (languageFound)
        storeText(language, *languageFound);
    const std::optional<QString> translation = record.line(QStringLiteral("041 1  "));
    const std::optional<QString> originalCode
        = translation ? VLPolishMarcText::subfield(*translation, u'h') : std::nullopt;
    // A code that languageName does not know stores nothing and does not lead to the fallback.
    // Only a record without a code takes the book's own language, which must be in dict() by now.
    if (originalCode) {
        if (const std::optional<QString> name = languageName(stringByTrimmingWhitespace(flattenHTML(*originalCode))))
            storeText(originalLanguage, *name);
    } else if (dict().contains(language)) {
        storeText(originalLanguage, dict().value(language).toString());
    }
}
