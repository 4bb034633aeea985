/*
 * Finds a book by ISBN on the library's search site and reads its record from the MARC display of
 * a second site, the catalogue. readSearchPage takes only a document number from the first result
 * and builds the address of the MARC page with it; readPageOfKey sends each page to its reader.
 * MarcDisplay then cuts the page into rows by tag and rows into subfields by plain text search.
 * readMarcDisplay cleans the pieces and stores them. Each step that finds nothing returns without
 * storing or queueing.
 */
#include "fetch/catalogues/VLFetcherBooksBritishLibrary.h"

#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksBritishLibrary::mainPage = QStringLiteral("main");
const QString VLFetcherBooksBritishLibrary::marcPage = QStringLiteral("marcPage");
// The site of the MARC display. The search address comes from siteUrl instead, so the two pages
// may be on different hosts.
const QString VLFetcherBooksBritishLibrary::catalogueSite = QStringLiteral("BritishLibraryCatalogue");

namespace {

const QString rowEnd = QStringLiteral("</tr>");
const QString cellEnd = QStringLiteral("</td>");
const QString loginPrompt = QStringLiteral("Please identify yourself:");

} // namespace

// The MARC display: a field is the row after the text that closes its tag cell (the tag, the
// indicators as the display writes them, "</td>"); a subfield is "|", its code and a blank, then
// its text up to the end of the cell.
class VLFetcherBooksBritishLibrary::MarcDisplay
{
public:
    // Only a reference to the page is kept, so the string must outlive this object and a temporary
    // must not be passed.
    explicit MarcDisplay(const QString &page)
        : m_page(page)
    {
    }

    // The text from the first marker to the end of its row.
    std::optional<QString> row(const QString &marker) const { return between(m_page, marker, rowEnd); }

    // Every row of the marker, in page order.
    QStringList rows(const QString &marker) const
    {
        QStringList rows;
        qsizetype from = 0;
        while (true) {
            const qsizetype start = m_page.indexOf(marker, from);
            if (start < 0)
                break;
            // A row without an end stops the search, since no later marker could find one either.
            const qsizetype end = m_page.indexOf(rowEnd, start + marker.size());
            if (end < 0)
                break;
            rows.append(m_page.mid(start + marker.size(), end - start - marker.size()));
            // The search goes on right after the marker, not after the row, so a marker that
            // occurs twice in one row gives two entries.
            from = start + marker.size();
        }
        return rows;
    }

    // The text after the subfield mark up to the end of the cell, or up to the next subfield too.
    static std::optional<QString> value(const std::optional<QString> &row, const QString &mark, bool toNextSubfield)
    {
        // A missing row is passed through as a missing value, so callers can chain row and value
        // without a check between them.
        if (!row)
            return std::nullopt;
        const qsizetype at = row->indexOf(mark);
        if (at < 0)
            return std::nullopt;
        const qsizetype start = at + mark.size();
        qsizetype end = row->indexOf(u'<', start);
        if (toNextSubfield) {
            // The bar counts only when it comes before the next tag. In a cell "|a London : |b
            // Faber, |c 1999" the mark "|b " gives "Faber, " up to the next subfield, and "Faber,
            // |c 1999" without that limit.
            const qsizetype bar = row->indexOf(u'|', start);
            if (bar >= 0 && (end < 0 || bar < end))
                end = bar;
        }
        return row->mid(start, end < 0 ? -1 : end - start);
    }

    std::optional<QString> subfield(const QString &marker, const QString &mark, bool toNextSubfield) const
    {
        return value(row(marker), mark, toNextSubfield);
    }

    // The first row the publication is read from.
    std::optional<QString> publicationRow() const
    {
        // The 260 rows are those with blank indicators, while the rows of the other tag come with
        // any. The function reads a row's indicators from the text before the end of its tag cell,
        // which tagRows guarantees is there.
        const QStringList found = VLPublicationStatement::fields(!tagRows(VLPublicationStatement::tag).isEmpty(),
            rows(QStringLiteral(">260</td>")), tagRows(VLPublicationStatement::rdaTag),
            [](const QString &row) { return row.left(row.indexOf(cellEnd)); });
        return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first());
    }

private:
    // Every row of the tag whatever its indicators, each from just after the tag: the tag cell
    // writes the indicators after the tag, blank ones left out, before the end of the cell.
    QStringList tagRows(const QString &tag) const
    {
        // The marker leaves the cell open, so it also matches longer text that begins with the
        // tag. A real tag cell has at most two indicators before its end: "1</td>" is kept with
        // the end at 1, while "0 pages</td>" is dropped with the end at 7.
        QStringList tagRows = rows(u'>' + tag);
        tagRows.removeIf([](const QString &row) {
            const qsizetype end = row.indexOf(cellEnd);
            return end < 0 || end > 2;
        });
        return tagRows;
    }

    const QString &m_page;
};

VLFetcherBooksBritishLibrary::VLFetcherBooksBritishLibrary(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksBritishLibrary::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksBritishLibrary"),
        QStringLiteral("Books_UK_BritishLibrary"), QStringLiteral("CatalogueUKBritishLibrary"),
        QStringLiteral("BritishLibrary"), QStringLiteral("GB"), QStringLiteral("British Library"),
        {deweyClassNumber, series, volumeNumber, editionNumber, language}};
    return identity;
}

void VLFetcherBooksBritishLibrary::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
    // No ISBN means an empty URL, so that the search never runs with an empty query.
    const QUrl url = isbn.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/primo_library/libweb/action/dlSearch.do?vid=BLVU1&institution=BL"
                                 "&search_scope=LSCOP-ALL&query=any,contains,")
            + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) + QStringLiteral("&tab=local_tab"));
    startWithPage(mainPage, url);
}

void VLFetcherBooksBritishLibrary::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == mainPage)
        readSearchPage(bytes);
    else if (fetchKey == marcPage)
        readMarcDisplay(bytes);
}

void VLFetcherBooksBritishLibrary::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // Only the first result title on the page is used.
    const std::optional<QString> titleBlock
        = between(*page, QStringLiteral("<h2 class=\"EXLResultTitle\">"), QStringLiteral("</h2>"));
    if (!titleBlock)
        return;
    const std::optional<QString> link = between(*titleBlock, QStringLiteral("<a href=\""), QStringLiteral("\""));
    if (!link)
        return;
    // The number is what stands between "BLL01" and the next "&": "BLL01012345678&" gives
    // "012345678". A link without the "&" gives no record.
    const std::optional<QString> document = between(*link, QStringLiteral("BLL01"), QStringLiteral("&"));
    if (!document || document->isEmpty())
        return;
    // Encoded as one value: the page decides which record, never which address.
    const QUrl url = VLSiteHosts::url(catalogueSite,
        QStringLiteral("/F/?func=direct&local_base=PRIMO&doc_number=")
            + QString::fromLatin1(QUrl::toPercentEncoding(*document)) + QStringLiteral("&format=001&con_lng=eng"));
    if (url.isValid() && !url.isEmpty())
        queuePage(marcPage, url);
}

void VLFetcherBooksBritishLibrary::readMarcDisplay(const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    const std::optional<QString> text = stringFromWebData(bytes);
    // Behind the login prompt the catalogue shows no record; asking again would meet it again.
    if (!text || text->contains(loginPrompt))
        return;
    // The page refers to text, which lives until the end of this method.
    const MarcDisplay page(*text);

    if (const std::optional<QString> dewey
        = page.subfield(QStringLiteral("08204</td>"), QStringLiteral("|a "), false)) {
        // Read to the end of the cell so that the edition in |2 is included: "823.914 |2 22" is
        // stored as "823.914 22". Without |2 no class number is stored.
        const qsizetype edition = dewey->indexOf(QLatin1String("|2"));
        if (edition >= 0)
            storeText(deweyClassNumber,
                stringByTrimmingWhitespace(dewey->left(edition)) + u' '
                    + stringByTrimmingWhitespace(dewey->mid(edition + 2)));
    }

    // The marker stops after the tag, so a title row matches whatever its indicators are.
    if (const std::optional<QString> statement
        = page.subfield(QStringLiteral("nowrap>245"), QStringLiteral("|a "), false)) {
        const auto beforeSlash = [](const QString &part) {
            const qsizetype slash = part.indexOf(u'/');
            return slash < 0 ? part : part.left(slash);
        };
        // The slash opens the statement of responsibility, which is cut off. With a subtitle only
        // the part after "|b " is cut, so a slash in the main title survives: "Emma : |b a novel /
        // |c Jane Austen" becomes "Emma : a novel".
        const qsizetype subtitle = statement->indexOf(QLatin1String("|b "));
        const QString title = subtitle < 0 ? beforeSlash(*statement)
                                           : statement->left(subtitle) + beforeSlash(statement->mid(subtitle + 3));
        storeText(VLAttributeKey::title,
            stringByTrimmingWhitespace(flattenHTML(withoutFinalMark(title, QStringLiteral("/")))));
    }

    if (isRequested(authors)) {
        QStringList names;
        QStringList rows;
        // The main entry goes first, so its name leads the list; the 7001 rows follow in page
        // order.
        if (const std::optional<QString> mainEntry = page.row(QStringLiteral(">1001</td>")))
            rows.append(*mainEntry);
        rows += page.rows(QStringLiteral(">7001</td>"));
        for (const QString &row : std::as_const(rows)) {
            // Stopping at the next subfield keeps dates out of the name: "|a Austen, Jane, |d
            // 1775-1817" gives "Austen, Jane, " as the heading.
            if (const std::optional<QString> heading = MarcDisplay::value(row, QStringLiteral("|a "), true)) {
                const QString name = reversedName(*heading, QStringLiteral(","));
                if (containsNonWhitespace(name))
                    names.append(name);
            }
        }
        storeList(authors, names);
    }

    // Publisher, year and place all come from this one row, so they describe the same publication
    // statement. Without a row each of them is read as an empty text.
    const std::optional<QString> publication = page.publicationRow();
    storeText(publisher,
        flattenHTML(withoutFinalMark(
            MarcDisplay::value(publication, QStringLiteral("|b "), true).value_or(QString()), QStringLiteral(",;"))));
    storeYear(MarcDisplay::value(publication, QStringLiteral("|c "), false).value_or(QString()));
    storePages(page.subfield(QStringLiteral(">300</td>"), QStringLiteral("|a "), false).value_or(QString()));
    // The colon or semicolon after a place, like the comma after a publisher above, is punctuation
    // that leads to the next subfield and not part of the value.
    storeText(placePublished,
        flattenHTML(withoutFinalMark(
            MarcDisplay::value(publication, QStringLiteral("|a "), true).value_or(QString()), QStringLiteral(":;"))));
    storeText(editionNumber,
        withoutFinalMark(page.subfield(QStringLiteral(">250</td>"), QStringLiteral("|a "), false).value_or(QString()),
            QStringLiteral("/")));

    // The first series field that names one decides; a statement of mere punctuation does not.
    const auto firstOfTags = [&page](const QStringList &tags, const QString &code, const QString &marks) {
        // The order of the tags is their priority, and only the first row of each is tried. A 490
        // row whose |a is just ";" comes out empty, so the next tag is asked.
        for (const QString &tag : tags) {
            const QString value
                = withoutFinalMark(page.subfield(u'>' + tag, u'|' + code + u' ', true).value_or(QString()), marks);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    };
    storeText(series,
        stringByTrimmingWhitespace(
            flattenHTML(firstOfTags({QStringLiteral("490"), QStringLiteral("440"), QStringLiteral("800")},
                QStringLiteral("a"), QStringLiteral(":;,")))));
    // 440 is not asked for a volume, so a series taken from there gets its number from a 490 or
    // 800 row or not at all.
    storeText(volumeNumber,
        firstOfTags({QStringLiteral("490"), QStringLiteral("800")}, QStringLiteral("v"), QStringLiteral(".")));

    if (isRequested(language)) {
        // The data cell of the fixed field; its blanks hold positions, so they are not collapsed.
        const std::optional<QString> fixed = between(
            page.row(QStringLiteral(">008</td>")).value_or(QString()), QStringLiteral(">"), QStringLiteral("<"));
        if (fixed) {
            const QString data = stringByTrimmingWhitespace(decodeHTML(*fixed));
            // The language code is at positions 35 to 37, counted from 0, so the data needs at
            // least 38 characters. Anything shorter is tried whole, which works when the cell
            // holds just the code.
            if (const std::optional<QString> name = languageName(data.size() > 37 ? data.mid(35, 3) : data))
                storeText(language, *name);
        }
    }
}
