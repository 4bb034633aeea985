/*
 * Turns an Italian book page into attributes, partly by a table of markers and partly by code of
 * its own. rows() lists the fields that a pair of markers can cut out of the page. readOwn() then
 * deals with what the table can't express: author names that must be turned round, and one data
 * cell that holds both page count and binding. readAuthors() works on the list already standing in
 * dict(), while readDataRow() goes back to the page text.
 */
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"

#include <algorithm>

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

VLFetcherBooksInternetBookshop_IT::VLFetcherBooksInternetBookshop_IT(QObject *parent)
    : VLInternetBookshopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksInternetBookshop_IT::shop()
{
    using namespace VLAttributeKey;
    // Built on the first call and kept, so the reference stays valid. The function is static
    // because the constructor hands the result to the base class before this object exists.
    static const Identity identity {QStringLiteral("VLFetcherBooksInternetBookshop_IT"),
        QStringLiteral("ShopInternetBookshopIT"), QStringLiteral("InternetBookshop"),
        QStringLiteral("InternetBookshopCovers"), QStringLiteral("IT"), QStringLiteral("Internet Bookshop Italia"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

const QList<VLInternetBookshopFetcher::RuleRow> &VLFetcherBooksInternetBookshop_IT::rows()
{
    using namespace VLAttributeKey;
    // The year rule stops at the first comma of the data cell, so in "2004, 320 p." it sees 2004
    // but not 320. Price has two rows, for two different labels.
    static const QList<RuleRow> table = {
        {title, Rule::Text, QStringLiteral("Titolo</td>"), QStringLiteral("</td>")},
        {publisher, Rule::Text, QStringLiteral("<b>Editore</b>"), QStringLiteral("</tr>"), QStringLiteral("<b>"),
            QStringLiteral("</b>")},
        {authors, Rule::List, QStringLiteral("Autore</td>"), QStringLiteral("</tr>"), QStringLiteral("<b>"),
            QStringLiteral("</b>"), true},
        {price, Rule::Price, QStringLiteral("Prezzo di copertina"), QStringLiteral("Risparmio")},
        {price, Rule::Price, QStringLiteral("Prezzo<br>"), QStringLiteral("<br>"), QStringLiteral("&euro;"),
            QStringLiteral("</span>"), false, true},
        {datePublished, Rule::Year, QStringLiteral("Dati</b>"), QStringLiteral(",")},
        {productDescription, Rule::Text, QStringLiteral("<b>Descrizione</b>"), QStringLiteral("<p>"),
            QStringLiteral("<span class=\"tcorpotesto\">"), QStringLiteral("</span>")},
    };
    return table;
}

QString VLFetcherBooksInternetBookshop_IT::coverSite() const
{
    return identity().imageSite;
}

void VLFetcherBooksInternetBookshop_IT::readOwn(const std::optional<QString> &text)
{
    if (!text)
        return;
    readAuthors();
    readDataRow(*text);
}

// Each run swaps the words again, so a list must pass through here once: a second run would turn
// "Umberto Eco" back into "Eco Umberto".
void VLFetcherBooksInternetBookshop_IT::readAuthors()
{
    using namespace VLAttributeKey;
    if (!dict().contains(authors))
        return;
    // The page writes the surname first: "Eco Umberto" is Umberto Eco.
    QStringList names;
    for (const QString &entry : dict().value(authors).toStringList()) {
        // Trimming comes before the search for a blank, since a leading blank would be found at 0
        // and leave the surname empty.
        const QString name = stringByTrimmingWhitespace(entry);
        if (!containsNonWhitespace(name))
            continue;
        // Only the first blank divides, so "Eco Umberto Maria" becomes "Umberto Maria Eco". A name
        // without a blank stays as it is.
        const qsizetype blank = name.indexOf(u' ');
        names.append(blank < 0 ? name : name.mid(blank + 1) + u' ' + name.left(blank));
    }
    dict().insert(authors, names);
}

void VLFetcherBooksInternetBookshop_IT::readDataRow(const QString &text)
{
    using namespace VLAttributeKey;
    // "2004, 320 p., ill., Brossura (copertina flessibile)": the binding last, the pages marked.
    const std::optional<QString> row = between(text, QStringLiteral("<b>Dati</b></td>"), QStringLiteral("</tr>"));
    // The row begins behind the heading's cell, so the first closing bracket in it ends the next
    // opening tag and the text up to the following tag is the cell's content.
    const std::optional<QString> cell = row ? between(*row, QStringLiteral(">"), QStringLiteral("<")) : std::nullopt;
    if (!cell)
        return;
    // split() keeps empty parts and returns at least one even for an empty cell, so constLast()
    // below has an element to read.
    const QStringList parts = stringByTrimmingWhitespace(*cell).split(u',');
    if (isRequested(format) && containsNonWhitespace(*cell)) {
        QString binding = stringByTrimmingWhitespace(parts.constLast());
        const qsizetype bracket = binding.indexOf(u'(');
        if (bracket >= 0)
            binding = stringByTrimmingWhitespace(binding.left(bracket));
        // A last part with a full stop is an abbreviation ("320 p."), not a binding.
        if (!binding.contains(u'.') && containsNonWhitespace(flattenHTML(binding)))
            store(format, flattenHTML(binding));
    }
    // The first part with "p." counts, wherever it stands: " 320 p." gives the digits 320.
    const auto pageCount = std::find_if(
        parts.cbegin(), parts.cend(), [](const QString &part) { return part.contains(QLatin1String("p.")); });
    if (isRequested(pages) && pageCount != parts.cend()) {
        const QString digits = digitsOnly(*pageCount);
        const double count = digits.isEmpty() ? 0 : digitsValue(digits);
        // The range is tested on the double, before the cast, because a long run of digits could
        // exceed what qlonglong holds.
        if (count >= 1 && count <= 9999)
            store(pages, qlonglong(count));
    }
}
