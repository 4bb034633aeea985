/*
 * Checks how a book becomes a LaTeX-safe string, a citation key, a BibTeX entry and an MLA
 * citation, by comparing exact output with literal expectations. Most tests fill a VLCitation by
 * hand and call one formatter; the escaping tests call a static function and need no citation. The
 * last group starts from a VLBook in a LibraryFixture, so it also covers the step from stored
 * attributes to citation data. One sample book is shared: its output is pinned as text first, and
 * a database book with the same data must then reproduce it.
 */
#include <QHash>
#include <QString>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLBook.h"
#include "model/VLCitation.h"

// Readable failures for the runs of a citation.
void PrintTo(const VLCitation::Run &run, std::ostream *out)
{
    *out << '{' << '"' << run.text.toStdString() << '"' << (run.paragraphStyle ? ", indented" : "")
         << (run.underlined ? ", underlined" : "") << '}';
}

namespace {

using Runs = QList<VLCitation::Run>;

// Comparing as std::string makes a failed expectation print readable UTF-8, which also matches the
// encoding of the accented literals in the expectations.
std::string text(const QString &value)
{
    return value.toStdString();
}

// The Long Road by Ada Brook, Boston: Harbor Press, 1999.
VLCitation longRoad()
{
    // Nothing is derived on a hand-filled citation here, so the title is given twice: the full
    // form goes into the entry and MLA text, the form without its article into the key.
    VLCitation book;
    book.title = QStringLiteral("The Long Road");
    book.titleWithoutLeadingArticle = QStringLiteral("Long Road");
    book.publisher = QStringLiteral("Harbor Press");
    book.placePublished = QStringLiteral("Boston");
    book.year = 1999;
    book.countryCode = QStringLiteral("US");
    // An empty role marks a plain author. This list feeds the author and editor fields and the MLA
    // names, while the last-name-first list below it feeds only the key, so a test must set
    // whichever one its output reads.
    book.authorRoles = {{QStringLiteral("Ada Brook"), QStringLiteral("")}};
    book.authorsWithTypesByLastNameFirstName = {QStringLiteral("Brook, Ada")};
    return book;
}

// Title, publisher, place and year stay unset, so an MLA citation of this book is at most a run of
// names followed by one run of details. The last-name-first list stays empty too, so no author
// reaches the key unless the caller adds it.
VLCitation withRoles(const QList<VLCitation::AuthorRole> &roles, const QString &countryCode = QStringLiteral("US"))
{
    VLCitation book;
    book.authorRoles = roles;
    book.countryCode = countryCode;
    return book;
}

// --- LaTeX escapes ------------------------------------------------------------------------------

TEST(Citations, EscapesLatexSpecialsAndAccentedLetters)
{
    const struct
    {
        const char *input;
        const char *escaped;
    } cases[] = {
        {"50% & more_{x}", "50\\% \\& more\\_\\{x\\}"},
        {"Crème brûlée", "Cr{\\`e}me br{\\^u}l{\\'e}e"},
        {"a~b^c", "a\\~{}b\\^{}c"},
        {"#1 costs $5", "\\#1 costs \\$5"},
        {"Ça, Œuvre, Æsop, Ærø, Straße, Ÿvette, niño",
            "{\\c C}a, {\\OE}uvre, {\\AE}sop, {\\AE}r{\\o}, Stra{\\ss}e, {\\\"Y}vette, ni{\\~n}o"},
        {"çœæåÅøØÑÕã", "{\\c c}{\\oe}{\\ae}{\\aa}{\\AA}{\\o}{\\O}{\\~N}{\\~O}{\\~a}"},
        // Letters LaTeX's table leaves out, and everything else, pass unchanged.
        {"ýÿ Łódź 東京 \"quoted\" @key", "ý{\\\"y} Ł{\\'o}dź 東京 \"quoted\" @key"},
        // Surrounding white space is kept; only a blank text is dropped.
        {"  é \n", "  {\\'e} \n"},
        {" \t\n", ""},
        {"", ""},
    };
    // The input is streamed into the message, so a failure names the row that broke rather than
    // just the loop.
    for (const auto &c : cases)
        EXPECT_EQ(text(VLCitation::bibTexFormattedString(QString::fromUtf8(c.input))), c.escaped) << c.input;
    // QString treats a null and an empty string as equal, so this comparison alone would accept a
    // null result. The isNull check after it pins that a null input comes back as an empty,
    // non-null string.
    EXPECT_EQ(VLCitation::bibTexFormattedString(QString()), QStringLiteral(""));
    EXPECT_FALSE(VLCitation::bibTexFormattedString(QString()).isNull());
}

TEST(Citations, BackslashesCannotStartLatexCommands)
{
    // After C++ unescaping the input holds one backslash before "input" and two between a and b,
    // hence one and then two \textbackslash{} in the result. The input's own braces become \{ and
    // \}, but the pair that ends \textbackslash{} must stay bare.
    const QString escaped = VLCitation::bibTexFormattedString(QStringLiteral("\\input{/etc/passwd} a\\\\b"));
    EXPECT_EQ(text(escaped), "\\textbackslash{}input\\{/etc/passwd\\} a\\textbackslash{}\\textbackslash{}b");
}

// Guards against escaping in successive passes: if accents were replaced first and carets
// afterwards, the caret inside {\^a} would be turned into \^{} and break the command.
TEST(Citations, EscapedTextIsNotEscapedAgain)
{
    // The braces and carets that escapes put in stay as they are.
    EXPECT_EQ(text(VLCitation::bibTexFormattedString(QStringLiteral("^â"))), "\\^{}{\\^a}");
}

TEST(Citations, DecomposedLettersEscapeLikePrecomposedOnes)
{
    // Every accented Latin letter written as a base letter and combining accents escapes exactly
    // as its precomposed form does; a letter without an escape stays as it was written.
    for (char16_t code = 0x00C0; code <= 0x017F; ++code) {
        const QString precomposed(QChar {code});
        // Form D splits a letter into its base and combining marks: é (U+00E9) becomes e followed
        // by U+0301.
        const QString decomposed = precomposed.normalized(QString::NormalizationForm_D);
        // Letters with no such split, such as Æ, ø and ß, have no second spelling to compare.
        if (decomposed == precomposed)
            continue;
        const QString escaped = VLCitation::bibTexFormattedString(precomposed);
        // For é both spellings must give {\'e}. For ý, which has no escape, the two-character
        // spelling must come back as it went in and not be composed to one character.
        const QString expected = escaped == precomposed ? decomposed : escaped;
        // The x and y around the letter show that the accent is joined to the letter directly
        // before it and that neighbouring text is neither swallowed nor changed.
        EXPECT_EQ(text(VLCitation::bibTexFormattedString(u'x' + decomposed + u'y')), text(u'x' + expected + u'y'))
            << int(code);
    }
}

TEST(Citations, AccentEscapesNameTheirLetterAndAccent)
{
    // An accented letter escapes as "{\<accent><base letter>}" with the accent command of its
    // combining accent. The letters with a ring have commands of their own.
    const QHash<char16_t, QString> commands = {
        {0x0300, QStringLiteral("`")},
        {0x0301, QStringLiteral("'")},
        {0x0302, QStringLiteral("^")},
        {0x0303, QStringLiteral("~")},
        {0x0308, QStringLiteral("\"")},
        {0x0327, QStringLiteral("c ")},
    };
    // å, for example, escapes to {\aa}, which holds no accent command followed by a base letter,
    // so the pattern built below cannot describe it.
    const char16_t ringAbove = 0x030A;
    for (char16_t code = 0x00C0; code <= 0x017F; ++code) {
        const QString letter(QChar {code});
        const QString escaped = VLCitation::bibTexFormattedString(letter);
        const QString decomposed = letter.normalized(QString::NormalizationForm_D);
        // Skips letters that pass unchanged, such as ý, and those that are not one base plus one
        // accent, such as Æ; the fixed table in the first test covers {\AE} and its like.
        if (escaped == letter || decomposed.size() != 2 || decomposed.at(1) == QChar(ringAbove))
            continue;
        // An escaped letter whose accent is not in the table stops the test here. Otherwise
        // value() would return an empty string and the mismatch below would be harder to read.
        // Escaping a further accent therefore means adding it to the table as well.
        ASSERT_TRUE(commands.contains(decomposed.at(1).unicode())) << int(code);
        const QString expected
            = QStringLiteral("{\\") + commands.value(decomposed.at(1).unicode()) + decomposed.at(0) + u'}';
        EXPECT_EQ(text(escaped), text(expected)) << int(code);
    }
}

// --- Citation key ---------------------------------------------------------------------------------

TEST(Citations, KeyOfTheExampleBook)
{
    EXPECT_EQ(text(longRoad().bibTexCode()), "Brook:LongRoad1999");
}

// The order of steps shows in the results. A word is cut to four characters before it is escaped
// and stripped: "Don't" becomes "Don'" and then "Don", and "Crème" becomes "Crèm", then Cr{\`e}m,
// then "Cr`em". The fifth long word, "Testing", is dropped. A backslash in a name simply
// disappears, leaving no "textbackslash" in the key.
TEST(Citations, KeyIsBuiltFromLastNamesTitleWordsAndYear)
{
    const struct
    {
        QStringList authors;
        const char *titleWithoutArticle;
        std::optional<qlonglong> year;
        const char *key;
    } cases[] = {
        {{"Brook, Ada", "Lee, Bo"}, "Long Road", 1999, "BrookLee:LongRoad1999"},
        // Short words do not count; at most four pieces of four letters.
        {{"Brook, Ada"}, "Tale of Two Big Cities Here", std::nullopt, "Brook:TaleCitiHere"},
        {{}, "Programming Languages: Design, Implementation and Testing", 2001, "ProgLangDesiImpl2001"},
        // Punctuation is trimmed from the words and stripped from the key.
        {{}, "\"Don't\" Stop... Believing!", std::nullopt, "DonStopBeli"},
        // No comma: the text before the first space; blank entries are skipped.
        {{"Plato (trans.)", "  ", "Homer"}, "", std::nullopt, "PlatoHomer"},
        // Escaped letters keep their base letter in the key.
        {{"Müller, Jan", "Çelik, Ali"}, "", std::nullopt, "Mullerc Celik"},
        // The grave accent of an escape is no punctuation and stays.
        {{}, "Crème", std::nullopt, "Cr`em"},
        {{"Back\\slash, Al"}, "", std::nullopt, "Backslash"},
        // A title without a word of four letters still gives its colon after the authors.
        {{"Brook, Ada"}, "It Is So", 1999, "Brook:1999"},
        {{}, "", 1999, "1999"},
        {{}, "   ", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        // A fresh citation for each row keeps values from leaking between rows. The full title is
        // left unset, which shows that the key reads only the title without its article.
        VLCitation book;
        book.authorsWithTypesByLastNameFirstName = c.authors;
        book.titleWithoutLeadingArticle = QString::fromUtf8(c.titleWithoutArticle);
        // An absent year adds nothing to the key, whereas a year of 0 would add the digit 0.
        book.year = c.year;
        EXPECT_EQ(text(book.bibTexCode()), c.key) << c.titleWithoutArticle;
    }
}

// --- BibTeX entry ---------------------------------------------------------------------------------

TEST(Citations, BibtexEntryOfTheExampleBook)
{
    // The place of publication is written as address. A comma stands before each field rather than
    // after it, so the last field is followed directly by the closing brace.
    EXPECT_EQ(text(longRoad().formatBibtex()),
        "@book {Brook:LongRoad1999,\n"
        "   title = {The Long Road},\n"
        "   author = {Ada Brook},\n"
        "   publisher = {Harbor Press},\n"
        "   year = {1999},\n"
        "   address = {Boston}}\n");
}

TEST(Citations, BibtexEntryWithEveryField)
{
    VLCitation book = longRoad();
    // The blanks around the title survive in the entry, as does the one before Bo Lee, which is
    // why two spaces follow "and" in the author field.
    book.title = QStringLiteral(" Crème & Co ");
    book.titleWithoutLeadingArticle = QStringLiteral("Crème & Co");
    // Only "ed." moves a name to the editor field. Translators and corporate bodies stay among the
    // authors, unlike in MLA, where translators are listed separately. Names keep their order
    // within each field.
    book.authorRoles = {
        {QStringLiteral("Ada Brook"), QStringLiteral("")},
        {QStringLiteral("Jean Dupré"), QStringLiteral("ed.")},
        {QStringLiteral(" Bo Lee"), QStringLiteral("trans.")},
        {QStringLiteral("Royal Society"), QStringLiteral("ent.")},
        {QStringLiteral("Cy Dunn"), QStringLiteral("ed.")},
    };
    // Just two names are listed here although five have roles, and the key names just these two.
    // In Dupré the escape {\'e} loses its apostrophe as punctuation and leaves a plain e.
    book.authorsWithTypesByLastNameFirstName = {QStringLiteral("Brook, Ada"), QStringLiteral("Dupré, Jean (ed.)")};
    book.series = QStringLiteral("Roads_1");
    book.volumeNumber = QStringLiteral("2");
    book.editionNumber = QStringLiteral("3rd");
    book.isbn = QStringLiteral("0-306-40615-2");
    book.lccn = QStringLiteral("99-12345");
    // Zero pages is a value and is written; only an unset count leaves the field out.
    book.pages = 0;
    // Keywords are escaped and joined by a comma without a space.
    book.keywords = {QStringLiteral("travel"), QStringLiteral("50%")};
    EXPECT_EQ(text(book.formatBibtex()),
        "@book {BrookDupre:Cr`em1999,\n"
        "   title = { Cr{\\`e}me \\& Co },\n"
        "   author = {Ada Brook and  Bo Lee and Royal Society},\n"
        "   editor = {Jean Dupr{\\'e} and Cy Dunn},\n"
        "   publisher = {Harbor Press},\n"
        "   year = {1999},\n"
        "   series = {Roads\\_1},\n"
        "   volume = {2},\n"
        "   edition = {3rd},\n"
        "   isbn = {0-306-40615-2},\n"
        "   lccn = {99-12345},\n"
        "   pages = {0},\n"
        "   address = {Boston},\n"
        "   keywords = {travel,50\\%}}\n");
}

TEST(Citations, BibtexEntryLeavesOutWhatIsMissing)
{
    // Without data there is no key and no comma, just the empty braces.
    EXPECT_EQ(text(VLCitation().formatBibtex()), "@book {}\n");

    // Only an editor: an editor field and no author field. A year of 0 is still a year.
    VLCitation edited = withRoles({{QStringLiteral("Ada Brook"), QStringLiteral("ed.")}});
    // A blank title counts as missing: it gives neither a title field nor a colon in the key, so
    // the key is Brook0.
    edited.title = QStringLiteral("  ");
    edited.year = 0;
    edited.authorsWithTypesByLastNameFirstName = {QStringLiteral("Brook, Ada (ed.)")};
    EXPECT_EQ(text(edited.formatBibtex()),
        "@book {Brook0,\n"
        "   editor = {Ada Brook},\n"
        "   year = {0}}\n");
}

// --- MLA ------------------------------------------------------------------------------------------

TEST(Citations, MlaCitationOfTheExampleBook)
{
    // The two flags are paragraph style and underline. The full stop after the title is a run of
    // its own with neither, so the underline ends with the title.
    const Runs expected = {
        {QStringLiteral("Brook, Ada. "), true, false},
        {QStringLiteral("The Long Road"), true, true},
        {QStringLiteral(". "), false, false},
        {QStringLiteral("Boston: Harbor Press, 1999."), true, false},
    };
    EXPECT_EQ(longRoad().formatMLA(), expected);
}

TEST(Citations, MlaCitationWithoutAnyData)
{
    // The details run is written even when empty: "n.p." stands in once for the place and once for
    // the publisher, "n.d." for the year. Names and title have no such substitute and give no run.
    const Runs expected = {{QStringLiteral("n.p.: n.p., n.d."), true, false}};
    EXPECT_EQ(VLCitation().formatMLA(), expected);
}

TEST(Citations, MlaNamesTheAuthors)
{
    const QString none = QStringLiteral("");
    const QString editor = QStringLiteral("ed.");
    const QString entity = QStringLiteral("ent.");
    const QString translator = QStringLiteral("trans.");
    // Only the first name is inverted; later ones keep their natural order. Up to three names are
    // listed, and from four on only the first remains, with "et al.". Roles such as "ill." count
    // as authors here. The country code picks the articles to drop, so "La Poste" loses its
    // article for FR but not for US. "A " is trimmed first, so no article followed by a name is
    // left to drop.
    const struct
    {
        QList<VLCitation::AuthorRole> roles;
        const char *countryCode;
        const char *names;
    } cases[] = {
        {{{"Ada Brook", none}, {"Bo Lee", "ill."}}, "US", "Brook, Ada, and Bo Lee. "},
        {{{"Ada Brook", none}, {"Bo Lee", none}, {"Cy Dunn", editor}}, "US", "Brook, Ada, Bo Lee, and Cy Dunn. "},
        {{{"Ada Brook", none}, {"Bo Lee", none}, {"Cy Dunn", none}, {"Di Fox", none}}, "US", "Brook, Ada, et al. "},
        // An editor alone is cited as the first author.
        {{{" Ada Brook ", editor}}, "US", "Brook, Ada. "},
        // The name is split at its last space or tab; short or single names stay whole.
        {{{"Ada\tvan Brook", none}}, "US", "Brook, Ada\tvan. "},
        {{{"Plato", none}}, "US", "Plato. "},
        {{{"A B", none}}, "US", "B, A. "},
        {{{"  ", none}, {"Ada Brook", none}}, "US", "Brook, Ada. "},
        // Corporate authors lose a leading article and are never inverted.
        {{{"The Royal Society", entity}, {"Ada Brook", none}}, "US", "Royal Society, and Ada Brook. "},
        {{{" the Royal Society ", entity}}, "US", "Royal Society. "},
        {{{"An Apple Guild", entity}}, "US", "Apple Guild. "},
        {{{"La Poste", entity}}, "FR", "Poste. "},
        {{{"La Poste", entity}}, "US", "La Poste. "},
        {{{"Der Spiegel", entity}}, "DE", "Spiegel. "},
        {{{"A ", entity}}, "US", "A. "},
        // Translators are not among the authors.
        {{{"Bo Lee", translator}}, "US", ""},
    };
    for (const auto &c : cases) {
        const Runs citation = withRoles(c.roles, QString::fromLatin1(c.countryCode)).formatMLA();
        // A row with an empty string expects no names run at all, not a run with empty text.
        const Runs expected = *c.names ? Runs {{QString::fromUtf8(c.names), true, false}} : Runs {};
        // Dropping the last run removes the publication details, and with no title set just the
        // names remain. A translator would appear in the dropped run.
        EXPECT_EQ(citation.mid(0, citation.size() - 1), expected) << c.names;
    }
}

TEST(Citations, MlaWritesTheDetailsAfterTheTitle)
{
    const QString translator = QStringLiteral("trans.");
    // The details come in a fixed order: translators, series, edition, volume, place, publisher,
    // year. A trailing "edition", "ed." or "ED" is replaced by one "ed.", so "2nd edition" and
    // "2nd" both give "2nd ed."; if nothing else is left, as with " Edition ", the part is
    // omitted. Years of 0 or below read "n.d.", although BibTeX writes a year of 0.
    const struct
    {
        const char *series;
        const char *edition;
        const char *volume;
        const char *place;
        const char *publisher;
        std::optional<qlonglong> year;
        QList<VLCitation::AuthorRole> translators;
        const char *rest;
    } cases[] = {
        {" Roads ", "2nd edition", " 4 ", " Boston ", " Harbor Press ", 1999, {},
            "Roads. 2nd ed. Vol. 4. Boston: Harbor Press, 1999."},
        {"", "2nd ed.", "", "", "", std::nullopt, {}, "2nd ed. n.p.: n.p., n.d."},
        {"", "2ND ED", "", "", "", 0, {}, "2ND ed. n.p.: n.p., n.d."},
        {"", "Revised", "", "", "", -5, {}, "Revis ed. n.p.: n.p., n.d."},
        {"", "2nd", "", "", "", 1850, {}, "2nd ed. n.p.: n.p., 1850."},
        {"", " Edition ", "", "", "", 1850, {}, "n.p.: n.p., 1850."},
        {"", "", "", "", "", 1850, {{" Bo Lee ", translator}}, "Trans. Bo Lee. n.p.: n.p., 1850."},
        {"", "", "", "", "", 1850, {{"Bo Lee", translator}, {"Cy Dunn", translator}},
            "Trans. Bo Lee, and Cy Dunn. n.p.: n.p., 1850."},
        {"", "", "", "", "", 1850,
            {{"A Bee", translator}, {"C Dee", translator}, {"E Eff", translator}, {"G Aitch", translator}},
            "Trans. A Bee, et al. n.p.: n.p., 1850."},
    };
    for (const auto &c : cases) {
        // Holding only translators and no title, the book yields neither a names run nor a title
        // run, so the whole citation is the single run expected below.
        VLCitation book = withRoles(c.translators);
        book.series = QString::fromUtf8(c.series);
        book.editionNumber = QString::fromUtf8(c.edition);
        book.volumeNumber = QString::fromUtf8(c.volume);
        book.placePublished = QString::fromUtf8(c.place);
        book.publisher = QString::fromUtf8(c.publisher);
        book.year = c.year;
        const Runs expected = {{QString::fromUtf8(c.rest), true, false}};
        EXPECT_EQ(book.formatMLA(), expected) << c.rest;
    }
}

TEST(Citations, MlaTitleIsTrimmedAndUnderlined)
{
    VLCitation book;
    // MLA trims the title, including the line break, while the BibTeX entry keeps surrounding
    // white space.
    book.title = QStringLiteral("  Roads\n");
    const Runs expected = {
        {QStringLiteral("Roads"), true, true},
        {QStringLiteral(". "), false, false},
        {QStringLiteral("n.p.: n.p., n.d."), true, false},
    };
    EXPECT_EQ(book.formatMLA(), expected);
}

// --- Books ----------------------------------------------------------------------------------------

QVariantMap role(const QString &name, const QString &role)
{
    // Inside this function the parameter hides the function's own name, so the second value is the
    // role text.
    return {{QStringLiteral("name"), name}, {QStringLiteral("role"), role}};
}

VLBook *insertBook(const LibraryFixture &library)
{
    // The result may be null and is checked by each caller, since the fatal ASSERT macros work
    // only in functions that return void.
    return library.context->insertNewObject<VLBook>(QStringLiteral("VLBook"));
}

TEST(Citations, BookIsCitedFromItsAttributes)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    ASSERT_NE(book, nullptr);
    book->setValue(QStringLiteral("title"), QStringLiteral("The Long Road"));
    book->setAuthorRoleDicts({role(QStringLiteral("Ada Brook"), QStringLiteral(""))});
    book->setValue(QStringLiteral("publisher"), QStringLiteral("Harbor Press"));
    book->setValue(QStringLiteral("placePublished"), QStringLiteral("Boston"));
    // Of the full date only the year reaches the citations: 15 June 1999 gives 1999.
    book->setValue(QStringLiteral("datePublished"), QDateTime(QDate(1999, 6, 15), QTime(12, 0)));
    book->setValue(QStringLiteral("datePublishedBitFlag"), 2);
    book->updateAttributes();

    // The test sets neither a last-name-first list nor a title without its article, so this key
    // shows that the book derives both: "Ada Brook" gives Brook and "The Long Road" gives
    // LongRoad.
    EXPECT_EQ(text(book->bibTexCode()), "Brook:LongRoad1999");
    // Comparing with the hand-filled citation keeps the expected text in one place; a deliberate
    // format change needs updating only in the tests that spell it out.
    EXPECT_EQ(book->formatBibtex(), longRoad().formatBibtex());
    EXPECT_EQ(book->formatMLA(), longRoad().formatMLA());
}

TEST(Citations, StoredBookIsCitedWithEveryDetail)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    ASSERT_NE(book, nullptr);
    book->setValue(QStringLiteral("title"), QStringLiteral("La Poste en France"));
    // The French locale makes "La" an article. The title enters the key as PostFran, with "en" too
    // short to count, and the corporate author is "Poste" in MLA.
    book->setLocale(QStringLiteral("FR"));
    book->setAuthorRoleDicts({role(QStringLiteral("La Poste"), QStringLiteral("ent.")),
        role(QStringLiteral("Jean Dupré"), QStringLiteral("ed.")),
        role(QStringLiteral("Ada Brook"), QStringLiteral("trans."))});
    book->setKeywords({QStringLiteral("post"), QStringLiteral("history")});
    book->setValue(QStringLiteral("pages"), 320);
    book->setValue(QStringLiteral("series"), QStringLiteral("Histoire"));
    book->setValue(QStringLiteral("editionNumber"), QStringLiteral("2nd edition"));
    book->setValue(QStringLiteral("volumeNumber"), QStringLiteral("3"));
    book->setValue(QStringLiteral("isbn"), QStringLiteral("2-07-036822-X"));
    book->setValue(QStringLiteral("lccn"), QStringLiteral("2001012345"));
    book->setValue(QStringLiteral("publisher"), QStringLiteral("Gallimard"));
    book->setValue(QStringLiteral("placePublished"), QStringLiteral("Paris"));
    // The identifier is read now because it is the only link to the same book once the library has
    // been reopened.
    const QString oid = book->oid();
    ASSERT_TRUE(library.save());

    // What is kept in memory only is rebuilt when the library is opened again.
    const auto reader = library.reopened();
    // The cast gives null both when no object is found and when it is not a VLBook, so the
    // assertion below covers either case.
    const auto *stored = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), oid));
    ASSERT_NE(stored, nullptr);
    // In the key the corporate author gives "La", the text before its first space, as its name has
    // no comma. No date was set, so key and entry carry no year.
    EXPECT_EQ(text(stored->formatBibtex()),
        "@book {LaDupreBrook:PostFran,\n"
        "   title = {La Poste en France},\n"
        "   author = {La Poste and Ada Brook},\n"
        "   editor = {Jean Dupr{\\'e}},\n"
        "   publisher = {Gallimard},\n"
        "   series = {Histoire},\n"
        "   volume = {3},\n"
        "   edition = {2nd edition},\n"
        "   isbn = {2-07-036822-X},\n"
        "   lccn = {2001012345},\n"
        "   pages = {320},\n"
        "   address = {Paris},\n"
        "   keywords = {post,history}}\n");
    // The corporate author comes first and is not inverted; the editor follows in natural order,
    // and the translator moves to the details.
    const Runs expected = {
        {QStringLiteral("Poste, and Jean Dupré. "), true, false},
        {QStringLiteral("La Poste en France"), true, true},
        {QStringLiteral(". "), false, false},
        {QStringLiteral("Trans. Ada Brook. Histoire. 2nd ed. Vol. 3. Paris: Gallimard, n.d."), true, false},
    };
    EXPECT_EQ(stored->formatMLA(), expected);
}

TEST(Citations, BookWithoutDataStillCites)
{
    LibraryFixture library;
    // Citing through a const pointer shows that a newly inserted book can be cited without being
    // modified first.
    const VLBook *book = insertBook(library);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(text(book->formatBibtex()), "@book {}\n");
    EXPECT_EQ(book->formatMLA(), VLCitation().formatMLA());
    // The book class offers the same escaping as a static function, so it needs no book.
    EXPECT_EQ(text(VLBook::bibTexFormattedString(QStringLiteral("\\cite"))), "\\textbackslash{}cite");
}

} // namespace
