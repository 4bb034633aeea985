/*
 * Finds a book by ISBN and reads its attributes from the MARC table on the record's details page.
 * readSearchPage takes the record identifier from the hit that carries the searched ISBN and
 * queues the details page, which readDetailsPage then reads through DetailsPage. That class does
 * no HTML parsing: it finds rows and subfields by exact pieces of markup, so it depends on the
 * page's spelling of them. The attributes are read one after another, and one that is missing does
 * not stop the rest.
 */
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"

#include "fetch/catalogues/VLPublicationStatement.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksNationalLibraryOfAustralia::firstPage = QStringLiteral("firstPage");
const QString VLFetcherBooksNationalLibraryOfAustralia::marcPage = QStringLiteral("marcPage");

namespace {

const QString rowEnd = QStringLiteral("</tr>");

QString headerCell(const QString &tag)
{
    // Compared with the page character by character, attributes included. Should the site write
    // its header cells differently, no row would be found and the record would read as empty.
    return QStringLiteral("<th nowrap=\"nowrap\" align=\"right\" valign=\"top\">%1</th>").arg(tag);
}

// The text cut before the first of each mark in turn, trimmed after each cut.
QString cutBefore(const QString &text, const QString &marks)
{
    QString result = stringByTrimmingWhitespace(text);
    // Each cut works on what the cut before it left, so the text ends before whichever mark comes
    // first: "88012345 (v. 1) : pbk" with the marks "(:/" gives "88012345".
    for (const QChar mark : marks) {
        const qsizetype at = result.indexOf(mark);
        if (at >= 0)
            result = stringByTrimmingWhitespace(result.left(at));
    }
    return result;
}

} // namespace

// The MARC table of a details page: a field is the row that starts with a header cell holding its
// tag, a subfield the text after "|<code></strong>" in the row up to the next tag.
class VLFetcherBooksNationalLibraryOfAustralia::DetailsPage
{
public:
    explicit DetailsPage(const QString &page)
        : m_page(page)
    {
    }

    // The first row the publication is read from, with its header cell and "</tr>".
    std::optional<QString> publicationRow() const
    {
        // Each tag is searched from the top of the page with a position of its own. With a shared
        // one, rows of the second tag that stand above the last row of the first would be skipped.
        qsizetype position = 0;
        qsizetype rdaPosition = 0;
        const QStringList found = VLPublicationStatement::fields(rows(VLPublicationStatement::tag, position),
            rows(VLPublicationStatement::rdaTag, rdaPosition), &VLPublicationStatement::indicatorCell);
        return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first());
    }

    // The first row of the tag, without its header cell and "</tr>".
    std::optional<QString> row(const QString &tag) const { return between(m_page, headerCell(tag), rowEnd); }

    // Every row of the tag from the position on, each with its header cell and "</tr>"; the
    // position moves past the last row read.
    QStringList rows(const QString &tag, qsizetype &position) const
    {
        QStringList rows;
        const QString header = headerCell(tag);
        while (position < m_page.size()) {
            const qsizetype start = m_page.indexOf(header, position);
            if (start < 0)
                break;
            // The search for the row's end starts behind the header cell. A row that is never
            // closed ends the loop and leaves the position where it was.
            const qsizetype end = m_page.indexOf(rowEnd, start + header.size());
            if (end < 0)
                break;
            // Moving past the row end makes the next turn start at the following row, which also
            // guarantees that the loop ends.
            position = end + rowEnd.size();
            rows.append(m_page.mid(start, position - start));
        }
        return rows;
    }

    // Takes a row rather than a tag, so that several subfields can be read from one and the same
    // row. For the code a, "|a</strong> 823.912 <strong>" yields the text around 823.912, up to
    // the next tag.
    static std::optional<QString> subfieldOfRow(const std::optional<QString> &row, const char *code)
    {
        if (!row)
            return std::nullopt;
        return between(*row, QStringLiteral("|%1</strong>").arg(QLatin1String(code)), QStringLiteral("<"));
    }

    // The first row of the tag decides: when it lacks the subfield, later rows of the same tag are
    // not tried.
    std::optional<QString> subfield(const QString &tag, const char *code) const
    {
        return subfieldOfRow(row(tag), code);
    }

    // Subfield a, then a blank and the second subfield when the row has it; nothing without a.
    std::optional<QString> joined(const QString &tag, const char *second) const
    {
        // Both subfields come from this one row, so a second part cannot stray in from another
        // field: a "823.912" and 2 "20" give "823.912 20". The outer trim removes the joining
        // blank when the second part is empty.
        const std::optional<QString> row = this->row(tag);
        const std::optional<QString> first = subfieldOfRow(row, "a");
        if (!first)
            return std::nullopt;
        const std::optional<QString> next = subfieldOfRow(row, second);
        const QString head = stringByTrimmingWhitespace(*first);
        return next ? stringByTrimmingWhitespace(head + u' ' + stringByTrimmingWhitespace(*next)) : head;
    }

    // The text of the last cell of the 008 row, trimmed, its non-breaking spaces as blanks.
    std::optional<QString> fixedField() const
    {
        const std::optional<QString> row = this->row(QStringLiteral("008"));
        if (!row)
            return std::nullopt;
        const qsizetype cell = row->lastIndexOf(QLatin1String("<td>"));
        if (cell < 0)
            return std::nullopt;
        const std::optional<QString> text = between(row->mid(cell), QStringLiteral("<td>"), QStringLiteral("</td>"));
        if (!text)
            return std::nullopt;
        // Trimming comes before the replacement, so blanks written as entities at either end
        // survive it. Each entity becomes one character, which keeps the character positions that
        // the language code is read by.
        return stringByTrimmingWhitespace(*text).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    }

private:
    // A reference, not a copy: the page text has to outlive this object, so it must not be built
    // from a temporary string.
    const QString &m_page;
};

VLFetcherBooksNationalLibraryOfAustralia::VLFetcherBooksNationalLibraryOfAustralia(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksNationalLibraryOfAustralia::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalLibraryOfAustralia"),
        QStringLiteral("Books_AU_NationalLibrary"),

        QStringLiteral("CatalogueAUNationalLibrary"), QStringLiteral("NationalLibraryOfAustralia"),
        QStringLiteral("AU"), QStringLiteral("National Library of Australia"),
        {isbn, lccn, deweyClassNumber, locClassification, locSubjects, editionNumber, series, volumeNumber, language,
            originalLanguage},
        true};
    return identity;
}

void VLFetcherBooksNationalLibraryOfAustralia::startFetchingWithDictionary(const QVariantMap &)
{
    // readSearchPage asks for the same ISBN again to recognise the hit, so the search and the
    // check have to use the same form of it.
    const QString isbn = searchedIsbn();
    const QUrl url = isbn.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/Search/Home?lookfor=") + QString::fromLatin1(QUrl::toPercentEncoding(isbn))
            + QStringLiteral("&type=isn&limit%5B%5D=&submit=Fin"));
    startWithPage(firstPage, url);
}

void VLFetcherBooksNationalLibraryOfAustralia::readPageOfKey(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == firstPage)
        readSearchPage(bytes);
    else if (fetchKey == marcPage)
        readDetailsPage(bytes);
}

void VLFetcherBooksNationalLibraryOfAustralia::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    const QString isbn = searchedIsbn();
    if (!page || isbn.isEmpty())
        return;
    const qsizetype item = page->indexOf(QLatin1String("resultitem"));
    if (item < 0)
        return;
    // Looked for from the result item onwards, so that the ISBN repeated higher up on the page, as
    // in a search form, does not count as a hit.
    const qsizetype hit = page->indexOf(QStringLiteral("lookfor=isn:") + isbn, item);
    if (hit < 0)
        return;
    // The record's link stands just before the searched code.
    const qsizetype from = std::max(item, hit - 20);
    // Reads from at most 20 characters before the hit, but not from before the item. "Record/" and
    // "?" take 8 of them, which leaves room for an identifier of up to 12 characters when the
    // searched code follows the question mark directly.
    const std::optional<QString> identifier = between(page->mid(from), QStringLiteral("Record/"), QStringLiteral("?"));
    if (!identifier || identifier->isEmpty())
        return;
    // Encoded as one path segment: the page decides which record, never which address.
    const QUrl url = siteUrl(QStringLiteral("/Record/") + QString::fromLatin1(QUrl::toPercentEncoding(*identifier))
        + QStringLiteral("/Details?"));
    if (url.isValid() && !url.isEmpty())
        queuePage(marcPage, url);
}

void VLFetcherBooksNationalLibraryOfAustralia::readDetailsPage(const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    const std::optional<QString> text = stringFromWebData(bytes);
    if (!text)
        return;
    const DetailsPage page(*text);

    storeText(lccn, cutBefore(page.subfield(QStringLiteral("010"), "a").value_or(QString()), QStringLiteral("(:/")));
    storeText(deweyClassNumber, page.joined(QStringLiteral("082"), "2").value_or(QString()));
    storeText(locClassification, page.joined(QStringLiteral("050"), "b").value_or(QString()));

    if (isRequested(locSubjects)) {
        QStringList subjects;
        // The position is carried on from tag to tag, so rows of a tag are found just below the
        // last row read for an earlier one. The order of subjectTags() therefore matters and has
        // to follow the order of the table.
        qsizetype position = 0;
        for (const QString &tag : subjectTags()) {
            for (const QString &row : page.rows(tag, position)) {
                QStringList parts;
                qsizetype from = 0;
                while (true) {
                    const qsizetype start = row.indexOf(QLatin1String("</strong>"), from);
                    if (start < 0)
                        break;
                    // Nine is the length of "</strong>", which closes the subfield's code; the
                    // text behind it runs to the next tag. A row with the parts "Cats" and
                    // "Fiction" gives "Cats--Fiction".
                    const qsizetype textStart = start + 9;
                    const qsizetype end = row.indexOf(u'<', textStart);
                    if (end < 0)
                        break;
                    const QString part = stringByTrimmingWhitespace(flattenHTML(row.mid(textStart, end - textStart)));
                    if (!part.isEmpty())
                        parts.append(part);
                    // Continues at the tag that ended the text, so the next search finds the
                    // following subfield's code.
                    from = end;
                }
                // The parts of a 600 row, a person as subject, are joined by blanks so that they
                // read as one name; other headings keep the double dash between their
                // subdivisions.
                if (!parts.isEmpty())
                    subjects.append(
                        parts.join(tag == QLatin1String("600") ? QStringLiteral(" ") : QStringLiteral("--")));
            }
        }
        storeList(locSubjects, subjects);
    }

    if (const std::optional<QString> title = page.joined(QStringLiteral("245"), "b"))
        storeText(VLAttributeKey::title,
            stringByTrimmingWhitespace(flattenHTML(withoutFinalMark(*title, QStringLiteral("/")))));

    if (isRequested(authors)) {
        QStringList names;
        qsizetype position = 0;
        // At most one 100 row is used; mid(0, 1) of an empty list is empty, so a record without
        // one is no special case.
        const QStringList firstAuthor = page.rows(QStringLiteral("100"), position).mid(0, 1);
        // Back to the top of the page, since reading the 100 rows moved the position; the 700 rows
        // are then found wherever they stand.
        position = 0;
        for (const QString &row : firstAuthor + page.rows(QStringLiteral("700"), position)) {
            if (const std::optional<QString> heading = DetailsPage::subfieldOfRow(row, "a")) {
                const QString name = reversedName(*heading, QStringLiteral(",."));
                if (containsNonWhitespace(name))
                    names.append(name);
            }
        }
        storeList(authors, names);
    }

    // Publisher, year and place are read from this one row, so they belong to the same statement.
    // Without such a row each subfield comes back empty.
    const std::optional<QString> publication = page.publicationRow();
    storeText(publisher,
        flattenHTML(
            withoutFinalMark(DetailsPage::subfieldOfRow(publication, "b").value_or(QString()), QStringLiteral(","))));
    storeYear(DetailsPage::subfieldOfRow(publication, "c").value_or(QString()));
    storePages(page.subfield(QStringLiteral("300"), "a").value_or(QString()));
    storeText(placePublished,
        withoutFinalMark(DetailsPage::subfieldOfRow(publication, "a").value_or(QString()), QStringLiteral(":;")));
    storeText(editionNumber,
        withoutFinalMark(page.subfield(QStringLiteral("250"), "a").value_or(QString()), QStringLiteral("/")));

    // In order of preference: the first field with a name left after trimming wins. For 800 and
    // 830 the title in t is tried before a, because a of an 800 row holds a person's name.
    static const std::pair<const char *, const char *> seriesFields[]
        = {{"490", "a"}, {"440", "a"}, {"800", "t"}, {"830", "t"}, {"800", "a"}, {"830", "a"}};
    for (const auto &[tag, code] : seriesFields) {
        const QString name = stringByTrimmingWhitespace(flattenHTML(
            withoutFinalMark(page.subfield(QLatin1String(tag), code).value_or(QString()), QStringLiteral(":;"))));
        if (!name.isEmpty()) {
            storeText(series, name);
            break;
        }
    }
    // The volume is searched apart from the name, so it is found even when the name came from a
    // field without a volume.
    for (const char *tag : {"490", "800"}) {
        const QString volume
            = withoutFinalMark(page.subfield(QLatin1String(tag), "v").value_or(QString()), QStringLiteral("."));
        if (!volume.isEmpty()) {
            storeText(volumeNumber, volume);
            break;
        }
    }

    std::optional<QString> languageFound;
    if (const std::optional<QString> fixed = page.fixedField()) {
        // The language code fills the characters 35 to 37 of the fixed field, hence the least
        // length of 38. A shorter text is tried as a code by itself.
        const QString code = fixed->size() >= 38 ? fixed->mid(35, 3) : *fixed;
        languageFound = languageName(code);
        if (languageFound)
            storeText(language, *languageFound);
    }
    const QString originalCode
        = stringByTrimmingWhitespace(page.subfield(QStringLiteral("041"), "h").value_or(QString()));
    // A code in 041 h speaks for itself: if it is unknown, nothing is stored. The book's own
    // language stands in for the original one just when that subfield is missing or blank, and the
    // language was requested.
    if (!originalCode.isEmpty()) {
        if (const std::optional<QString> name = languageName(originalCode))
            storeText(originalLanguage, *name);
    } else if (languageFound && isRequested(language)) {
        storeText(originalLanguage, *languageFound);
    }

    // Cuts the binding or price behind the number: "0123456789 (pbk.) :" gives "0123456789".
    storeText(isbn, cutBefore(page.subfield(QStringLiteral("020"), "a").value_or(QString()), QStringLiteral("(:")));
}
