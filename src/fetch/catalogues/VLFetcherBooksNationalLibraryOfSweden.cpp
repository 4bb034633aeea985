/*
 * Finds a book by ISBN through a chain of pages, each queued under a key that decides which reader
 * gets its answer. The search page yields the address of the record, whose MARC view is queued
 * next, and, if the large cover is wanted and an EAN is known, the cover image is queued beside
 * it. The MARC page is cut down to its table and wrapped in a MarcView, from which three mapping
 * methods read rows and subfields independently of one another. A page that is missing or lacks
 * its marker ends its own branch without storing anything.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"

#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;
using Sweden = VLFetcherBooksNationalLibraryOfSweden;

const QString Sweden::firstPage = QStringLiteral("firstPage");
const QString Sweden::marcPage = QStringLiteral("marcPage");
const QString Sweden::imageLargePage = QStringLiteral("imageLarge");
const QString Sweden::coverSite = QStringLiteral("NationalLibraryOfSwedenCovers");

namespace {

// How far before the result's link element the record address may begin.
constexpr qsizetype addressWindow = 200;
// Both row() and rows() end a row here, so a table nested in a cell would cut the row short.
const QString rowEnd = QStringLiteral("</tr>");

QString trimmed(const QString &text)
{
    return stringByTrimmingWhitespace(text);
}

QString trimmedFlat(const QString &text)
{
    return trimmed(flattenHTML(text));
}

// A heading written surname first, its given names after the comma and a closing comma
// ("Lindgren, Astrid,"), as the name reads.
QString personalName(const QString &heading)
{
    // "Lindgren, Astrid," splits into "Lindgren", " Astrid" and an empty piece. The loop gathers
    // "Astrid", the empty piece adds nothing, and the result is "Astrid Lindgren". A heading
    // without a comma is kept in its own order.
    const QStringList pieces = heading.split(u',');
    if (pieces.size() == 1)
        return flattenHTML(heading);
    QString given;
    for (qsizetype index = 1; index < pieces.size(); ++index)
        given += trimmedFlat(pieces.at(index));
    return given + u' ' + trimmedFlat(pieces.first());
}

} // namespace

// The MARC table of the record's full view, its non-breaking spaces as blanks: a field is the row
// that begins with the tag's header cell, a subfield the text after "<span>" with its code.
class VLFetcherBooksNationalLibraryOfSweden::MarcView
{
public:
    // The replacement is made once, on a copy the view owns. It also matters for the fixed field,
    // which is read by position: an "&nbsp;" left in place would count as six characters instead
    // of one and shift all that follows.
    explicit MarcView(const QString &table)
        : m_table(QString(table).replace(QLatin1String("&nbsp;"), QLatin1String(" ")))
    {
    }

    // The first row of the tag.
    std::optional<QString> row(const char *tag) const { return between(m_table, header(tag), rowEnd); }

    // Every row of the tag, in table order.
    QStringList rows(const char *tag) const
    {
        QStringList rows;
        const QString marker = header(tag);
        // The search resumes behind the end of the row just taken, so no row is returned twice and
        // the loop is bound to finish. If a row has no end tag, the rows gathered before it are
        // still returned.
        qsizetype from = 0;
        while (true) {
            const qsizetype start = m_table.indexOf(marker, from);
            if (start < 0)
                break;
            const qsizetype textStart = start + marker.size();
            const qsizetype end = m_table.indexOf(rowEnd, textStart);
            if (end < 0)
                break;
            rows.append(m_table.mid(textStart, end - textStart));
            from = end + rowEnd.size();
        }
        return rows;
    }

    // The first row the publication is read from.
    std::optional<QString> publicationRow() const
    {
        // The rows of both tags are handed over together with the function that finds the
        // indicators in a row; VLPublicationStatement picks those that count, and the first of
        // them is used.
        const QStringList found
            = VLPublicationStatement::fields(rows("260"), rows("264"), &VLPublicationStatement::indicatorCell);
        return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first());
    }

    // Taking the row as an optional lets callers pass on a lookup that found nothing. The value
    // runs to the next "<": in "<span>a</span> Stockholm<span>b</span>", code "a" gives "
    // Stockholm", blank included, which is why callers trim it.
    static std::optional<QString> subfield(const std::optional<QString> &row, const char *code)
    {
        if (!row)
            return std::nullopt;
        return between(*row, QStringLiteral("<span>%1</span>").arg(QLatin1String(code)), QStringLiteral("<"));
    }

    // Looks the row up again on each call; code that needs several subfields of one row fetches
    // the row once and uses the static form.
    std::optional<QString> subfield(const char *tag, const char *code) const { return subfield(row(tag), code); }

    // The text of the row's last cell.
    std::optional<QString> lastCell(const char *tag) const
    {
        // The local variable hides the method of the same name, hence the this->.
        const std::optional<QString> row = this->row(tag);
        const qsizetype cell = row ? row->lastIndexOf(QLatin1String("<td>")) : -1;
        const qsizetype end = cell < 0 ? -1 : row->lastIndexOf(QLatin1String("</td>"));
        // The 4 is the length of "<td>". With the cell at 20 and its end tag at 64, the text
        // starts at 24 and has 40 characters. A missing row, cell or end tag leaves end at -1 or
        // too small and is refused here, while an empty cell gives an empty string.
        if (end < cell + 4)
            return std::nullopt;
        return row->mid(cell + 4, end - cell - 4);
    }

private:
    static QString header(const char *tag) { return QStringLiteral("<th>%1</th>").arg(QLatin1String(tag)); }

    const QString m_table;
};

Sweden::VLFetcherBooksNationalLibraryOfSweden(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &Sweden::catalogue()
{
    using namespace VLAttributeKey;
    // Created on first use and never destroyed before the program ends, so the reference may be
    // kept.
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfSweden"),
        QStringLiteral("Books_SE_NationalLibrary"), QStringLiteral("CatalogueSENationalLibrary"),
        QStringLiteral("NationalLibraryOfSweden"), QStringLiteral("SE"), QStringLiteral("National Library of Sweden"),
        {deweyClassNumber, editionNumber, series, volumeNumber, language, originalLanguage, imageUrl, imageUrlLarge,
            image, imageLarge},
        false};
    return identity;
}

void Sweden::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = searchedIsbn();
    // The query text is already encoded ("%3A" is a colon), so only the ISBN is encoded; encoding
    // the joined string would turn each "%" into "%25". Without an ISBN the page gets an empty
    // URL.
    startWithPage(firstPage,
        isbn.isEmpty() ? QUrl()
                       : siteUrl(QStringLiteral("/formatQuery.jsp?f=bool&d=libris&SEARCH_ALL=NUM%3A")
                           + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) + QStringLiteral("&sent=Search")));
}

void Sweden::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == firstPage)
        readSearchPage(bytes);
    else if (fetchKey == marcPage)
        readMarcPage(bytes);
    else if (fetchKey == imageLargePage)
        storeImage(VLAttributeKey::imageLarge, bytes);
}

void Sweden::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    // This element marks a hit; when it is absent, neither the record nor the cover is queued.
    const qsizetype link = page->indexOf(QLatin1String("id=\"thelink\""));
    if (link < 0)
        return;
    // Other elements of the page may have a value attribute too, so the search is tied to the
    // stretch just before the link.
    const std::optional<QString> address
        = betweenNear(*page, link, addressWindow, QStringLiteral("value=\""), QStringLiteral("\""));
    if (!address)
        return;
    // The added query asks for the full view with its MARC tab, the only layout MarcView can read.
    // The address was taken from page text, so it is tested before it is requested.
    const QUrl record(*address + QStringLiteral("?vw=full&tab3=marc"));
    if (!isWebAddress(record))
        return;
    // Queued ahead of the cover tests, because the returns below give up the cover alone and must
    // not cost the record.
    queuePage(marcPage, record);

    // The cover service knows a book by its EAN alone, so the cover costs no search of its own.
    const std::optional<QString> ean = processedEAN();
    if (!isRequested(VLAttributeKey::imageUrlLarge) || !ean)
        return;
    // One arg() call fills both places marked %1, so the EAN serves as the folder and as the file
    // name.
    const QUrl cover = VLSiteHosts::url(
        coverSite, QStringLiteral("/xinfo/getxinfo?identifier=/PICTURE/nielsen/isbn/%1/%1.jpg/orginal").arg(*ean));
    if (!cover.isValid() || cover.isEmpty())
        return;
    // The address is stored before the image is requested, so it stays in the result even if the
    // download brings nothing.
    storeText(VLAttributeKey::imageUrlLarge, cover.toString());
    queuePage(imageLargePage, cover);
}

void Sweden::readMarcPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    // Everything the mapping reads lies between the table's head and its end tag; cutting there
    // keeps markup elsewhere on the page from being taken for a MARC row.
    const std::optional<QString> table
        = page ? between(*page, QStringLiteral("<thead>"), QStringLiteral("</table>")) : std::nullopt;
    if (!table)
        return;
    const MarcView view(*table);
    mapTitleAndNames(view);
    mapPublication(view);
    mapSeriesAndLanguages(view);
}

void Sweden::mapTitleAndNames(const MarcView &view)
{
    using namespace VLAttributeKey;
    const std::optional<QString> titleRow = view.row("245");
    QString titleText = trimmed(MarcView::subfield(titleRow, "a").value_or(QString()));
    // "Pippi :" and "en bok /" join to "Pippi : en bok /". The closing slash is removed only after
    // joining, since it stands at the end of whichever part comes last.
    if (const std::optional<QString> rest = MarcView::subfield(titleRow, "b"))
        titleText += u' ' + trimmed(*rest);
    if (containsNonWhitespace(titleText))
        storeText(title, trimmedFlat(withoutFinal(titleText, u'/')));

    if (isRequested(authors)) {
        QStringList names;
        const std::optional<QString> mainEntry = view.row("100");
        // A record without a main entry contributes an empty list, so its added names are still
        // read. The main entry stays in front.
        const QStringList rows = (mainEntry ? QStringList {*mainEntry} : QStringList()) + view.rows("700");
        for (const QString &row : rows) {
            if (const std::optional<QString> heading = MarcView::subfield(row, "a")) {
                const QString name = personalName(trimmedFlat(*heading));
                if (containsNonWhitespace(name))
                    names.append(name);
            }
        }
        storeList(authors, names);
    }

    const std::optional<QString> deweyRow = view.row("082");
    if (const std::optional<QString> number = MarcView::subfield(deweyRow, "a")) {
        QString dewey = trimmed(*number);
        // Subfield 2 names the Dewey edition and is appended after a blank: "839.7" with "22" is
        // stored as "839.7 22".
        if (const std::optional<QString> edition = MarcView::subfield(deweyRow, "2"))
            dewey += u' ' + trimmed(*edition);
        storeText(deweyClassNumber, trimmedFlat(trimmed(dewey)));
    }
}

void Sweden::mapPublication(const MarcView &view)
{
    using namespace VLAttributeKey;
    const std::optional<QString> publication = view.publicationRow();
    const QString publisherName = trimmed(MarcView::subfield(publication, "b").value_or(QString()));
    if (containsNonWhitespace(publisherName))
        storeText(publisher, trimmedFlat(withoutFinal(publisherName, u',')));

    if (const std::optional<QString> year = MarcView::subfield(publication, "c"))
        storeYearNumber(joinedDigitsValue(trimmed(*year)));

    if (const std::optional<QString> extent = view.subfield("300", "a"))
        storePageNumber(digitRunValue(trimmed(*extent), 0));

    // The calls work from the inside out: "[Stockholm]:" loses the colon, then the opening and
    // last the closing bracket. With the colon still there, the closing bracket would not be at
    // the end and would stay.
    if (const std::optional<QString> place = MarcView::subfield(publication, "a"))
        storeText(
            placePublished, trimmedFlat(withoutFinal(withoutLeading(withoutFinal(trimmed(*place), u':'), u'['), u']')));

    if (const std::optional<QString> edition = view.subfield("250", "a")) {
        const QString text = withoutFinal(withoutLeading(trimmed(*edition), u'['), u']');
        // The test follows the bracket removal, so a bare "[]" counts as blank and is not stored.
        if (containsNonWhitespace(text))
            storeText(editionNumber, trimmedFlat(withoutFinal(text, u'/')));
    }
}

void Sweden::mapSeriesAndLanguages(const MarcView &view)
{
    using namespace VLAttributeKey;
    // The first tag with a name that is not blank wins, and the break keeps later tags from
    // replacing it.
    for (const char *tag : {"490", "440", "800"}) {
        const QString name = trimmed(view.subfield(tag, "a").value_or(QString()));
        if (containsNonWhitespace(name)) {
            storeText(series, trimmed(withoutFinal(name, u',')));
            break;
        }
    }

    if (const std::optional<QString> volume = view.subfield("490", "v"))
        storeText(volumeNumber, trimmedFlat(trimmed(*volume)));

    // The fixed field's language code stands at positions 35 to 37.
    std::optional<QString> languageFound;
    const QString fixedField = view.lastCell("008").value_or(QString());
    // The code ends at position 37, so 38 characters are required; a missing field arrives as an
    // empty string and fails the test. When the language is not requested, languageFound stays
    // empty and the fallback at the end has nothing to store.
    if (isRequested(language) && fixedField.size() >= 38) {
        languageFound = languageName(fixedField.mid(35, 3));
        if (languageFound)
            storeText(language, *languageFound);
    }

    if (!isRequested(originalLanguage))
        return;
    // The presence of the code decides the branch, not whether it can be named: an unknown code
    // stores nothing and does not fall back on the book's language. The fallback also leaves a
    // value already in dict() alone.
    if (const std::optional<QString> code = view.subfield("041", "h")) {
        if (const std::optional<QString> name = languageName(trimmed(*code)))
            storeText(originalLanguage, *name);
    } else if (languageFound && !dict().contains(originalLanguage)) {
        // Without a word on the original language, a book is taken to be in its first language.
        storeText(originalLanguage, *languageFound);
    }
}
