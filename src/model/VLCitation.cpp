/*
 * Turns the attributes of one book into two kinds of bibliography entry: an MLA citation as a list
 * of styled text runs, and a BibTeX entry with its citation key. Both read the fields the caller
 * has filled in and change none of them, so they can be asked for in any order. The BibTeX side
 * sends its field values and the name and title parts of its key through one escaping routine
 * driven by a character table. The MLA side writes plain text without LaTeX escapes and fills gaps
 * in the imprint with placeholders.
 */
#include "model/VLCitation.h"

#include <QHash>
#include <array>

#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

using namespace VLCategory;

// Roles are compared with these texts exactly, case included: "Ed." is not the editor role and
// falls in with the authors.
const QString VLCitation::entityRole = QStringLiteral("ent.");
const QString VLCitation::translatorRole = QStringLiteral("trans.");
const QString VLCitation::editorRole = QStringLiteral("ed.");

namespace {

// One replacement. The accented letters and ligatures carry their own braces so that the command
// ends there: "œuvre" becomes "{\oe}uvre", whereas "\oeuvre" would name a different command. The
// escape is read as Latin-1, so it must not hold characters beyond that set.
struct LatexEscape
{
    // A single UTF-16 unit, because the lookup compares one unit at a time; a character that needs
    // a surrogate pair cannot have a row.
    char16_t character;
    const char *escape;
};

// The characters that LaTeX treats as commands or that plain LaTeX fonts only reach through
// accent commands.
constexpr std::array latexEscapes = std::to_array<LatexEscape>({
    // A backslash would start a command of whatever text follows it.
    {u'\\', "\\textbackslash{}"},
    {u'#', "\\#"},
    {u'$', "\\$"},
    {u'%', "\\%"},
    {u'&', "\\&"},
    {u'_', "\\_"},
    {u'{', "\\{"},
    {u'}', "\\}"},
    {u'^', "\\^{}"},
    {u'~', "\\~{}"},
    {u'à', "{\\`a}"},
    {u'è', "{\\`e}"},
    {u'ì', "{\\`i}"},
    {u'ò', "{\\`o}"},
    {u'ù', "{\\`u}"},
    {u'À', "{\\`A}"},
    {u'È', "{\\`E}"},
    {u'Ì', "{\\`I}"},
    {u'Ò', "{\\`O}"},
    {u'Ù', "{\\`U}"},
    {u'á', "{\\'a}"},
    {u'é', "{\\'e}"},
    {u'í', "{\\'i}"},
    {u'ó', "{\\'o}"},
    {u'ú', "{\\'u}"},
    {u'Á', "{\\'A}"},
    {u'É', "{\\'E}"},
    {u'Í', "{\\'I}"},
    {u'Ó', "{\\'O}"},
    {u'Ú', "{\\'U}"},
    {u'â', "{\\^a}"},
    {u'ê', "{\\^e}"},
    {u'î', "{\\^i}"},
    {u'ô', "{\\^o}"},
    {u'û', "{\\^u}"},
    {u'Â', "{\\^A}"},
    {u'Ê', "{\\^E}"},
    {u'Î', "{\\^I}"},
    {u'Ô', "{\\^O}"},
    {u'Û', "{\\^U}"},
    {u'ä', "{\\\"a}"},
    {u'ë', "{\\\"e}"},
    {u'ï', "{\\\"i}"},
    {u'ö', "{\\\"o}"},
    {u'ü', "{\\\"u}"},
    {u'ÿ', "{\\\"y}"},
    {u'Ä', "{\\\"A}"},
    {u'Ë', "{\\\"E}"},
    {u'Ï', "{\\\"I}"},
    {u'Ö', "{\\\"O}"},
    {u'Ü', "{\\\"U}"},
    {u'Ÿ', "{\\\"Y}"},
    {u'ã', "{\\~a}"},
    {u'ñ', "{\\~n}"},
    {u'õ', "{\\~o}"},
    {u'Ã', "{\\~A}"},
    {u'Ñ', "{\\~N}"},
    {u'Õ', "{\\~O}"},
    {u'ç', "{\\c c}"},
    {u'Ç', "{\\c C}"},
    {u'œ', "{\\oe}"},
    {u'Œ', "{\\OE}"},
    {u'æ', "{\\ae}"},
    {u'Æ', "{\\AE}"},
    {u'å', "{\\aa}"},
    {u'Å', "{\\AA}"},
    {u'ø', "{\\o}"},
    {u'Ø', "{\\O}"},
    {u'ß', "{\\ss}"},
});

// The rows as a hash, built at the first call and shared afterwards. Should a character be listed
// twice, the later row replaces the earlier one.
const QHash<char16_t, QString> &latexEscapeTable()
{
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> escapes;
        for (const LatexEscape &row : latexEscapes)
            escapes.insert(row.character, QString::fromLatin1(row.escape));
        return escapes;
    }();
    return table;
}

// The word for "and" between the last two names of a list.
QString andWord()
{
    // This word goes through localization, while "et al.", "Trans.", "Vol." and "ed." are fixed
    // texts in the citation.
    return VLLocalizedString(QStringLiteral("and"));
}

// "A. ", "A, and B. ", "A, B, and C. " or "A, et al. ".
QString nameList(const QStringList &names)
{
    // Each non-empty result ends in a space, because formatMLA() puts the next piece straight
    // after it. From four names on, the first one stands for the whole list.
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return names.at(0) + QStringLiteral(". ");
    case 2:
        return names.at(0) + QStringLiteral(", ") + andWord() + u' ' + names.at(1) + QStringLiteral(". ");
    case 3:
        return names.at(0) + QStringLiteral(", ") + names.at(1) + QStringLiteral(", ") + andWord() + u' ' + names.at(2)
            + QStringLiteral(". ");
    default:
        return names.at(0) + QStringLiteral(", et al. ");
    }
}

bool isNameSeparator(QChar c)
{
    // The category covers the no-break space too, so a name joined with one is still split.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// "Ada Brook" as "Brook, Ada": everything after the last space first.
QString lastNameFirst(const QString &name)
{
    // The shortest name with two parts has three characters, such as "A B".
    if (name.size() < 3)
        return name;
    // Searching from the end makes just the last word the last name: "Mary Ann Evans" has its last
    // space at 8 and gives "Evans, Mary Ann". A trailing space would be taken for that separator,
    // so formatMLA() trims the name first.
    for (qsizetype position = name.size() - 1; position >= 0; --position) {
        if (isNameSeparator(name.at(position)))
            return name.mid(position + 1) + QStringLiteral(", ") + name.left(position);
    }
    return name;
}

// A corporate author without its leading article: "The Royal Society" is cited as "Royal Society".
QString entityWithoutArticle(const QString &name, const QString &countryCode)
{
    if (name.size() <= 2)
        return name;
    // The English articles are tried for every country, before the country's own. One article at
    // most is dropped, and its trailing space must match, so "Theatre Union" stays whole.
    for (const char *article : {"A ", "An ", "The "}) {
        if (name.startsWith(QLatin1String(article), Qt::CaseInsensitive))
            return name.mid(qsizetype(qstrlen(article)));
    }
    if (!VLItem::leadingArticleArray().contains(countryCode))
        return name;
    for (const QString &article : VLItem::leadingArticleDictionary().value(countryCode)) {
        if (name.startsWith(article, Qt::CaseInsensitive))
            return name.mid(article.size());
    }
    return name;
}

QString trimmedOr(const QString &text, const QString &placeholder)
{
    // The placeholder replaces a text of spaces as well as an empty one.
    return containsNonWhitespace(text) ? stringByTrimmingWhitespace(text) : placeholder;
}

// A part of the citation key: escaped as in the entry, then without punctuation. Backslashes are
// dropped first: they are punctuation themselves, and their escape would leave a word in the key.
QString keyPart(const QString &text)
{
    QString withoutBackslashes = text;
    withoutBackslashes.remove(u'\\');
    return stringByStrippingPunctuation(VLCitation::bibTexFormattedString(withoutBackslashes));
}

void appendField(QString &entry, const char *name, const QString &value)
{
    // The separator comes before the field, so the last field leaves no comma behind. The value is
    // escaped here: callers pass plain text, since escaping it twice would escape the backslashes
    // and braces of the first pass.
    entry += QStringLiteral(",\n   ") + QLatin1String(name) + QStringLiteral(" = {")
        + VLCitation::bibTexFormattedString(value) + u'}';
}

void appendFieldIfNotBlank(QString &entry, const char *name, const QString &value)
{
    if (containsNonWhitespace(value))
        appendField(entry, name, value);
}

} // namespace

QString VLCitation::bibTexFormattedString(const QString &text)
{
    if (!containsNonWhitespace(text))
        return QStringLiteral("");
    const QHash<char16_t, QString> &escapes = latexEscapeTable();
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype position = 0;
    while (position < text.size()) {
        // A letter and the combining accents after it count as the precomposed letter.
        qsizetype end = position + 1;
        while (end < text.size() && text.at(end).isMark())
            ++end;
        const QString cluster = text.mid(position, end - position);
        // An "e" followed by the combining acute U+0301 composes to "é", which has a row, so both
        // spellings come out as "{\'e}". The lookup needs the composed form, as it sees the first
        // unit alone.
        const QString composed = end - position > 1 ? cluster.normalized(QString::NormalizationForm_C) : cluster;
        const auto escape = escapes.constFind(composed.at(0).unicode());
        if (escape != escapes.cend()) {
            result += *escape;
            // Marks that did not merge into the first character are kept after its escape.
            result += QStringView(composed).sliced(1);
        } else {
            // Without an escape the text goes out as it came in, not in its composed form.
            result += cluster;
        }
        position = end;
    }
    return result;
}

QString VLCitation::bibTexCode() const
{
    QString key;
    if (!authorsWithTypesByLastNameFirstName.isEmpty()) {
        QString lastNames;
        for (const QString &author : authorsWithTypesByLastNameFirstName) {
            if (!containsNonWhitespace(author))
                continue;
            // "Evans, Mary Ann (ed.)" is cut at the comma to "Evans". A name without a comma is
            // cut at its first space, which also takes off a role: "Plato (ed.)" gives "Plato".
            qsizetype end = author.indexOf(u',');
            if (end < 0)
                end = author.indexOf(u' ');
            lastNames += end < 0 ? author : author.left(end);
        }
        // Escaping before stripping turns accented letters into plain ones: "Müller" passes
        // through "M{\"u}ller" and ends as "Muller".
        key += keyPart(lastNames);
    }

    if (containsNonWhitespace(titleWithoutLeadingArticle)) {
        QStringList words;
        for (const QString &piece : titleWithoutLeadingArticle.split(u' ')) {
            // Punctuation goes first so that it does not count towards the four characters a word
            // needs. "Mill on the Floss" gives "Mill" and "Flos"; with the author Evans and the
            // year 1860 the key is "Evans:MillFlos1860".
            const QString word = stringByTrimmingWhitespace(stringByTrimmingPunctuation(piece));
            if (word.size() < 4)
                continue;
            // The cut can leave punctuation at the new end, as in "abc-def", so the piece is
            // trimmed again.
            words += stringByTrimmingPunctuation(word.left(4));
            if (words.size() == 4)
                break;
        }
        // The colon is added outside keyPart(), which would strip it as punctuation. A key without
        // author names starts directly with the title.
        if (!key.isEmpty())
            key += u':';
        key += keyPart(words.join(QString()));
    }

    if (year)
        key += QString::number(*year);
    return key;
}

QString VLCitation::formatBibtex() const
{
    QStringList authors;
    QStringList editors;
    // Translators and corporate authors count as authors here; just the editors get a field of
    // their own.
    for (const AuthorRole &role : authorRoles)
        (role.role == editorRole ? editors : authors) += role.name;

    QString entry = QStringLiteral("@book {") + bibTexCode();
    appendFieldIfNotBlank(entry, "title", title);
    // BibTeX separates names by the word "and", so this joiner must not be localized or replaced
    // by commas.
    if (!authors.isEmpty())
        appendField(entry, "author", authors.join(QStringLiteral(" and ")));
    if (!editors.isEmpty())
        appendField(entry, "editor", editors.join(QStringLiteral(" and ")));
    appendFieldIfNotBlank(entry, "publisher", publisher);
    if (year)
        appendField(entry, "year", QString::number(*year));
    appendFieldIfNotBlank(entry, "series", series);
    appendFieldIfNotBlank(entry, "volume", volumeNumber);
    appendFieldIfNotBlank(entry, "edition", editionNumber);
    appendFieldIfNotBlank(entry, "isbn", isbn);
    appendFieldIfNotBlank(entry, "lccn", lccn);
    if (pages)
        appendField(entry, "pages", QString::number(*pages));
    appendFieldIfNotBlank(entry, "address", placePublished);
    if (!keywords.isEmpty())
        appendField(entry, "keywords", keywords.join(u','));
    return entry + QStringLiteral("}\n");
}

QList<VLCitation::Run> VLCitation::formatMLA() const
{
    QList<Run> citation;

    QStringList authors;
    QStringList translators;
    for (const AuthorRole &role : authorRoles) {
        // Trimmed before the role is looked at, because both the article test and the last name
        // search depend on where the name begins and ends.
        const QString name = stringByTrimmingWhitespace(role.name);
        if (role.role == entityRole) {
            authors += entityWithoutArticle(name, countryCode);
        } else if (name.isEmpty()) {
            continue;
        } else if (role.role == translatorRole) {
            translators += name;
        } else {
            // The first entry alone is turned round: "Ada Brook" and "Mary Evans" become "Brook,
            // Ada, and Mary Evans. ". After a corporate author the list is no longer empty, so a
            // person who follows keeps the normal order. Editors are listed here with the authors.
            authors += authors.isEmpty() ? lastNameFirst(name) : name;
        }
    }
    const QString authorText = nameList(authors);
    if (containsNonWhitespace(authorText))
        citation += Run {authorText, true, false};

    if (containsNonWhitespace(title)) {
        citation += Run {stringByTrimmingWhitespace(title), true, true};
        // The full stop is a run of its own so that the underline ends with the title.
        citation += Run {QStringLiteral(". "), false, false};
    }

    QString rest;
    if (!translators.isEmpty())
        rest += QStringLiteral("Trans. ") + nameList(translators);
    if (containsNonWhitespace(series))
        rest += stringByTrimmingWhitespace(series) + QStringLiteral(". ");
    if (containsNonWhitespace(editionNumber)) {
        QString edition = stringByTrimmingWhitespace(editionNumber);
        for (const char *ending : {"edition", "ed.", "ed"}) {
            if (edition.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
                edition = stringByTrimmingWhitespace(edition.chopped(qsizetype(qstrlen(ending))));
                break;
            }
        }
        // A text that was nothing but the word "edition" is blank by now and is left out.
        if (containsNonWhitespace(edition))
            rest += edition + QStringLiteral(" ed. ");
    }
    if (containsNonWhitespace(volumeNumber))
        rest += QStringLiteral("Vol. ") + stringByTrimmingWhitespace(volumeNumber) + QStringLiteral(". ");
    const QString unknown = QStringLiteral("n.p.");
    rest += trimmedOr(placePublished, unknown) + QStringLiteral(": ");
    rest += trimmedOr(publisher, unknown) + QStringLiteral(", ");
    // A year of zero or less is treated as no date. With place and publisher missing too, this
    // part reads "n.p.: n.p., n.d.".
    rest += year && *year > 0 ? QString::number(*year) + u'.' : QStringLiteral("n.d.");
    citation += Run {rest, true, false};
    return citation;
}
