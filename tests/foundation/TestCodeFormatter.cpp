/*
 * Feeds tables of text to the validators, converters and searchers for ISBN, ASIN, EAN, UPC, LCCN
 * and comic database numbers. Each row passes through text(), which turns a null pointer into a
 * null string, and then through expectValidity or expectConversions, unless a rule needs more than
 * one input. Where the outcome depends on whether an ASIN counts as an ISBN, an AsinSwitch is
 * created first, because the functions called take no argument for it.
 */
#include <QString>
#include <gtest/gtest.h>

#include "CodeFormatterSupport.h"
#include "foundation/VLCodeFormatter.h"

namespace {

using VLTest::AsinSwitch;

// One text and the verdict expected for it; a null text stands for a missing string.
struct ValidityCase
{
    const char *text;
    bool valid;
};

struct ConversionCase
{
    const char *text;
    const char *expected; // nullptr: nothing
};

// Keeps the difference between no text and empty text: nullptr gives a null QString, while ""
// gives an empty one that is not null.
QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The rule is a template parameter, so a plain function name can be passed, provided it can be
// called with one string.
template <typename Rule> void expectValidity(Rule rule, std::initializer_list<ValidityCase> cases)
{
    // A null text may be streamed into the failure message, since a gtest Message prints a null
    // pointer as (null).
    for (const ValidityCase &c : cases)
        EXPECT_EQ(rule(text(c.text)), c.valid) << c.text;
}

template <typename Conversion> void expectConversions(Conversion convert, std::initializer_list<ConversionCase> cases)
{
    for (const ConversionCase &c : cases) {
        const QString result = convert(text(c.text));
        // QString's == treats null and empty as equal, so an expected "" would also accept a null
        // result. Only an expected nullptr insists on isNull().
        if (c.expected)
            EXPECT_EQ(result, text(c.expected)) << "from " << (c.text ? c.text : "(nothing)");
        else
            EXPECT_TRUE(result.isNull()) << "from " << (c.text ? c.text : "(nothing)") << " gave "
                                         << result.toStdString();
    }
}

TEST(CodeFormatter, ValidatesIsbn10)
{
    // The ten digits are weighted 10 down to 1 and the sum must be divisible by 11. For 0306406152
    // it is 27+42+24+24+3+10+2 = 132 = 12 x 11. For 123456789 the first nine add up to 210, which
    // leaves 1, so the check value is 10 and has to be written as X.
    expectValidity(VLCodeFormatter::isValidISBN,
        {
            {"0306406152", true},
            {"0-306-40615-2", true},
            {"0 306 40615 2", true},
            {"0-306 40615-2", true},
            {"123456789X", true}, // check value 10
            {"123456789x", true},
            {"080442957X", true},
            {"1234567890", false}, // check value 10 written as a digit
            {"0804429570", false},
            {"0306406153", false}, // wrong check digit
            {"030640615X", false}, // X where the check value is a digit
            {"0--306-40615-2", false}, // two separators in a row
            {"0- 306-40615-2", false},
            {"-0306406152", false}, // separator before the first character
            {"0306406152-", false}, // and after the last
            {"030640615", false}, // 9 digits
            {"03064061522", false}, // 11 digits
            {"0-306-40615-22", false},
            {"0306a06152", false},
            {"X306406152", false},
            {"", false},
            {nullptr, false},
        });
}

TEST(CodeFormatter, ValidatesAsin)
{
    // The ISBN-10 branch still tests the check digit, which is why 0306406153 fails here too. The
    // other branch needs a capital B and ten characters in all, with neither lower-case letters
    // nor dashes.
    expectValidity(VLCodeFormatter::isValidASIN,
        {
            {"0306406152", true}, // an ISBN-10 is an ASIN
            {"B000FC1PJI", true},
            {"B00005N5PF", true},
            {"B123456789", true},
            {"0-306-40615-2", false}, // formatted: more than 10 characters
            {"0306406153", false},
            {"b000FC1PJI", false},
            {"B000fc1pji", false},
            {"A000FC1PJI", false},
            {"B000FC1PJ", false},
            {"B000FC1PJI1", false},
            {"B000FC-PJI", false},
            {nullptr, false},
        });
}

TEST(CodeFormatter, AsinSwitchDecidesWhetherAnAsinCountsAsIsbn)
{
    struct Case
    {
        const char *text;
        bool validWhenOff;
        bool validWhenOn;
    };
    // Only the first row changes with the switch. The last one shows that switching ASINs on does
    // not relax the demand for capitals.
    const Case cases[] = {
        {"B000FC1PJI", false, true},
        {"0306406152", true, true},
        {"0-306-40615-2", true, true},
        {"B000fc1pji", false, false},
    };
    for (const bool on : {false, true}) {
        // Created inside the loop, so that each pass runs all rows under its own setting.
        const AsinSwitch asinSwitch(on);
        for (const Case &c : cases)
            EXPECT_EQ(VLCodeFormatter::isValidISBNorASIN(text(c.text)), on ? c.validWhenOn : c.validWhenOff)
                << c.text << (on ? " with ASINs" : " without ASINs");
    }
}

TEST(CodeFormatter, ValidatesEan)
{
    // The EAN rule takes a prefix as second argument, so these rows cannot go through
    // expectValidity.
    struct Case
    {
        const char *text;
        const char *prefix;
        bool valid;
    };
    // Digits are weighted 1 and 3 in turn. For 978030640615 the sum is 93, so a 13th digit must be
    // 7 to reach 100. Dashes and blanks go before counting: 97803064-061 has 12 characters but
    // only 11 digits and fails. A null or empty prefix demands nothing.
    const Case cases[] = {
        {"9780306406157", nullptr, true},
        {"9780306406158", nullptr, false}, // wrong check digit
        {"978030640615", nullptr, true}, // 12 digits: no check digit tested
        {"123456789012", nullptr, true},
        {"97803064061579999", nullptr, true}, // characters after the 13th are not examined
        {"9780306406157abc", nullptr, true},
        {"978-0306406157", nullptr, true},
        {"978 0 306 40615 7", nullptr, true},
        {"97803064-061", nullptr, false}, // 11 digits once the dash is gone
        {"978 30640615", nullptr, false},
        {"97803064061a7", nullptr, false},
        {"978030640615X", nullptr, false},
        {"12345678901", nullptr, false},
        {"9780306406157", "978", true},
        {"9780306406157", "979", false},
        {"9791000000008", "979", true},
        {" 9780306406157", "978", false}, // the prefix is tested before the blank is removed
        {" 9780306406157", nullptr, true},
        {"-9780306406157", "978", false},
        {"9780306406157", "", true},
        {nullptr, nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLCodeFormatter::isValidEAN(text(c.text), text(c.prefix)), c.valid)
            << c.text << " prefix " << (c.prefix ? c.prefix : "(none)");
}

TEST(CodeFormatter, ValidatesUpcWithTheEanRuleAsFallBack)
{
    // A UPC-A weights its digits 3 and 1 in turn: 03600029145 gives 42+16 = 58, so the check digit
    // is 2. With a 3 in its place the UPC test fails, but the EAN rule accepts 12 digits
    // unchecked. 036000-291452 shows the limit of that fall-back: without its dash it would have
    // 12 digits, yet the dash among the first 11 characters ends the test before the EAN rule is
    // reached.
    expectValidity(VLCodeFormatter::isValidUPC,
        {
            {"036000291452", true},
            {"012345678905", true},
            {"036000291453", true}, // any 12 digits pass the EAN rule
            {"03600029145X", false}, // a letter in the 12th place
            {"0360002914a2", false}, // not a digit among the first 11: no EAN rule
            {"036000-291452", false},
            {"03600029145", false},
            {"0360002914521", true}, // the first 12 form a UPC-A
            {"9780306406157", true}, // a valid EAN-13
            {"9780306406158", false},
            {nullptr, false},
        });
}

TEST(CodeFormatter, ValidatesLccn)
{
    // Two shapes pass, each after up to three letters. With a dash, a year of two or four digits
    // is followed by at most six digits, and possibly none, as in 2001-. Without a dash there must
    // be exactly 8 or 10 digits, so 9 and 11 fail. Blanks around the text do no harm.
    expectValidity(VLCodeFormatter::isValidLCCN,
        {
            {"85000002", true},
            {"2001000002", true},
            {"2001-", true},
            {"2001-1234", true},
            {"2001-123456", true},
            {"85-2", true},
            {"n78-890351", true},
            {"sn 85000002", true},
            {"abc2001-1", true},
            {"ABC2001-1", true},
            {"  85000002  ", true},
            {"-2001-1", false},
            {"2001-12-3", false},
            {"200-1234", false},
            {"2001-1234567", false},
            {"2001-12a", false},
            {"8500000", false},
            {"850000021", false},
            {"12345678901", false},
            {"85a00002", false},
            {"abcd85000002", false}, // at most three prefix letters
            {"abc", false},
            {"", false},
            {nullptr, false},
        });
}

TEST(CodeFormatter, ValidatesComicDatabaseNumbers)
{
    // Both rules must have the same function type, or the braced list would not compile. They
    // accept digits only, without the leading letter that the search functions further down can
    // drop.
    for (const auto rule : {VLCodeFormatter::isValidCBDBN, VLCodeFormatter::isValidGCDN})
        expectValidity(rule,
            {
                {"123", true},
                {"0", true},
                {"12a", false},
                {" 12", false},
                {"", false},
                {nullptr, false},
            });
}

TEST(CodeFormatter, ConvertsIsbnToEan)
{
    // The first nine digits get 978 in front and a newly computed check digit, as the ISBN's own
    // belongs to another scheme. 0306406152 becomes 978030640615, whose weighted sum of 93 calls
    // for a 7. What follows the tenth character is ignored.
    expectConversions(VLCodeFormatter::eanFromISBN,
        {
            {"0306406152", "9780306406157"},
            {"080442957X", "9780804429573"},
            {"8535902775", "9788535902778"},
            {"0306406152 and more", "9780306406157"},
            {"0-306-40615-2", nullptr}, // separators would end up in the code
            {"030640615", nullptr},
            {"          ", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, ConvertsEanToIsbn)
{
    // The nine digits after 978 are kept and the ISBN check digit is computed afresh. 030640615
    // weighted 10 down to 2 gives 130, which leaves 9 when divided by 11, so the digit is 11 - 9 =
    // 2. For 080442957 the sum is 199, which leaves 1, so the value is 10 and becomes X. Length
    // alone is not enough: 978-03064061 has 12 characters but only 11 digits.
    expectConversions(VLCodeFormatter::isbnFromEAN,
        {
            {"9780306406157", "0306406152"},
            {"9780306406158", "0306406152"}, // the EAN's own check digit is ignored
            {"978-0-306-40615-7", "0306406152"},
            {"978030640615", "0306406152"},
            {"9780804429573", "080442957X"},
            {"9790306406157", nullptr}, // a 979 code has no ISBN-10
            {"979-1000000060", nullptr},
            {"97803064061", nullptr},
            {"978-03064061", nullptr},
            {"9780a06406157", nullptr},
            {"            ", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, UnformatsIsbn)
{
    // With ASINs off, only the ISBN path is under test. Besides dropping separators it turns a
    // final x into a capital X.
    const AsinSwitch asinSwitch(false);
    expectConversions(VLCodeFormatter::isbnFromFormattedISBN,
        {
            {"0-306-40615-2", "0306406152"},
            {"0 306 40615 2", "0306406152"},
            {"0-8044-2957-x", "080442957X"},
            {"0306406152", "0306406152"},
            {"", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, UnformattingKeepsAnAsinWhenAsinsCount)
{
    // With ASINs on, a code that is no ISBN passes through unchanged, while a formatted ISBN still
    // loses its dashes.
    const AsinSwitch asinSwitch(true);
    EXPECT_EQ(VLCodeFormatter::isbnFromFormattedISBN(QStringLiteral("B000FC1PJI")), QStringLiteral("B000FC1PJI"));
    EXPECT_EQ(VLCodeFormatter::isbnFromFormattedISBN(QStringLiteral("0-306-40615-2")), QStringLiteral("0306406152"));
}

TEST(CodeFormatter, NormalisesLccn)
{
    // The part after the dash is filled with zeros to six digits, so 2001-1234 becomes 2001
    // followed by 001234. Seven digits are appended as they are, although isValidLCCN rejects that
    // text: normalising does not validate. An inner blank becomes a plus sign.
    expectConversions(VLCodeFormatter::lccnFromFormattedLCCN,
        {
            {"2001-1234", "2001001234"},
            {"85-2", "85000002"},
            {"2001-123456", "2001123456"},
            {"2001-1234567", "20011234567"},
            {"2001-", "2001000000"},
            {"85000002", "85000002"},
            {"sn 85-2", "sn+85000002"},
            {"", ""},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, FindsIsbnInText)
{
    const AsinSwitch asinSwitch(false);
    // A text that is an ISBN as a whole comes back untouched, an EAN is converted, and only other
    // text is searched for a code. The 979 rows need care: the last ten digits of 9791000000060
    // are 1000000060, whose weighted sum 1x10 + 6x2 = 22 is divisible by 11, so a search by window
    // alone would report a false ISBN.
    expectConversions(VLCodeFormatter::isbnFromString,
        {
            {"0-306-40615-2", "0-306-40615-2"}, // a valid ISBN keeps its separators
            {"0306406152", "0306406152"},
            {"978-0-306-40615-7", "0306406152"},
            {"EAN: 9780306406158", "0306406152"}, // the EAN's own check digit is not tested
            {"ISBN 0306406152 paperback", "0306406152"},
            {"ISBN 0-306-40615-2 (pbk.)", "0306406152"},
            {"0306406152 and 080442957X", "080442957X"}, // the right-most wins
            {"9780306406157 then 0306406152", "0306406152"}, // the ISBN-13's front comes first
            {"B000FC1PJI", nullptr}, // an ASIN does not count as an ISBN here
            // A 979 code has no ISBN-10, not even when its last ten digits look like one.
            {"9791000000060", nullptr},
            {"EAN 979-10-00000-06-0", nullptr},
            {"0306406153", nullptr},
            {"no digits in here", nullptr},
            {"short", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, FindsAsinAsIsbnWhenAsinsCount)
{
    const AsinSwitch asinSwitch(true);
    // The first text gave nothing with ASINs off and is now returned as it stands; the two ISBN
    // rows must not change with the switch.
    expectConversions(VLCodeFormatter::isbnFromString,
        {
            {"B000FC1PJI", "B000FC1PJI"},
            {"0306406152", "0306406152"},
            {"978-0-306-40615-7", "0306406152"},
        });
}

TEST(CodeFormatter, FindsIsbnInAmazonLinks)
{
    const AsinSwitch asinSwitch(true);
    // Copying an initializer_list does not copy its rows. The array behind it lives as long as
    // this named list, so both calls below can read it. The rows cover a slash written as %2F and
    // a code followed by a dot and more file name.
    const std::initializer_list<ConversionCase> cases = {
        {"http://www.amazon.com/dp/0306406152/ref=nosim/tag", "0306406152"},
        {"http://www.amazon.com/exec/obidos%2FASIN%2F0306406152", "0306406152"},
        {"https://images.amazon.com/images/P/0306406152.01.LZZZZZZZ.jpg", "0306406152"},
        {"https://images.amazon.com/images/P/B000FC1PJI.01._SCLZZZZZZZ_.jpg", "B000FC1PJI"},
        {"http://www.amazon.co.uk/gp/product/B000FC1PJI", "B000FC1PJI"},
        {"http://amazon.com/gp/product/0306406153", nullptr},
        {"amazon 0306406152", nullptr}, // no part is a code, and nothing else is tried
    };
    expectConversions(VLCodeFormatter::isbnFromAmazonURL, cases);
    // The same expectations hold for the general search, so it must treat these texts as Amazon
    // links. The last row proves it: an ordinary search would find the ISBN in it.
    expectConversions(VLCodeFormatter::isbnFromString, cases);
}

TEST(CodeFormatter, FindsEanInText)
{
    // The search slides a window of 13 characters and the right-most match wins. In
    // 978-0306406157, which has 14 characters, the last window is 78-0306406157; its 12 digits
    // pass the EAN rule, so the leading 9 is lost. A text of 12 digits is shorter than the window
    // and gives nothing, although isValidEAN accepts it.
    expectConversions(VLCodeFormatter::eanFromString,
        {
            {"9780306406157", "9780306406157"},
            {"EAN 9780306406157 or 9780804429573", "9780804429573"},
            // A window with one dash still holds 12 digits, which pass without a check digit.
            {"978-0306406157", "78-0306406157"},
            {"123456789012", nullptr},
            {"no code in this text", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, FindsUpcInText)
{
    // As with EANs the right-most code wins, here with 12 characters, so the ten digits of the
    // third row are too few.
    expectConversions(VLCodeFormatter::upcFromString,
        {
            {"036000291452", "036000291452"},
            {"UPC 036000291452 then 012345678905", "012345678905"},
            {"0360002914", nullptr},
            {"no code in this text", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, FindsAsinInText)
{
    // The search starts at the first B, not at the start of the text. That is why a lone ISBN
    // gives nothing here although isValidASIN accepts it, and why the same ISBN is found once BOOK
    // stands before it.
    expectConversions(VLCodeFormatter::asinFromString,
        {
            {"B000FC1PJI", "B000FC1PJI"},
            {"see B000FC1PJI here", "B000FC1PJI"},
            {"0B000FC1PJI", "B000FC1PJI"},
            {"BOOK 0306406152", "0306406152"}, // an ISBN after the first B is an ASIN
            {"x0306406152 B", nullptr}, // the only code stands well before the first B
            {"0306406152", nullptr}, // no B at all
            {"B000FC1PJ", nullptr},
            {nullptr, nullptr},
        });
}

TEST(CodeFormatter, FindsComicDatabaseNumbersInText)
{
    // Surrounding white space goes first, then one leading c, and then the digits are read up to
    // the first other character. If no digit comes first, the result is null rather than empty.
    expectConversions(VLCodeFormatter::cbdbnFromString,
        {
            {"c12345", "12345"},
            {"  c12345 \n", "12345"},
            {"12345", "12345"},
            {"123abc", "123"},
            {"C12345", nullptr}, // only a lower-case letter is dropped
            {"g12345", nullptr},
            {"c", nullptr},
            {"   ", nullptr},
            {nullptr, nullptr},
        });
    // The same reading with g as the letter to drop, so a number marked with c is refused here
    // just as one marked with g is refused above.
    expectConversions(VLCodeFormatter::gcdnFromString,
        {
            {"g987", "987"},
            {"987 issues", "987"},
            {"c987", nullptr},
            {"", nullptr},
        });
}

TEST(CodeFormatter, ReadsComicBookDBLinks)
{
    // The number comes either from the ID of an issue page or, for a cover image, from the digits
    // before the first underscore of a path part. 12345_20080101_1.jpg gives 12345, while a2_x is
    // skipped and 678_2008.jpg gives 678. The host is tested as well: a longer name that merely
    // ends in the site's name does not count.
    expectConversions(VLCodeFormatter::codeFromURLCBDB,
        {
            {"http://www.comicbookdb.com/issue.php?ID=12345", "12345"},
            {"http://comicbookdb.com/issue.php?ID=12345&page=2", "12345"},
            {"http://www.comicbookdb.com/issue.php?ID=abc", nullptr},
            {"http://www.comicbookdb.com/graphics/comic_graphics/1/2/12345_20080101_1.jpg", "12345"},
            // A part whose front holds a letter is passed over.
            {"http://www.comicbookdb.com/graphics/comic_graphics/1/a2_x/678_2008.jpg", "678"},
            {"http://www.comicbookdb.com/graphics/comic_graphics/1/cover.jpg", nullptr},
            {"http://www.comicbookdb.com/title.php?ID=77", nullptr},
            {"http://www.notcomicbookdb.com/issue.php?ID=12345", nullptr},
            {"http://www.example.com/issue.php?ID=12345", nullptr},
            {"issue.php?ID=12345", nullptr},
            {nullptr, nullptr},
        });
    // Series numbers come from title pages only. The issue link and the title link swap results
    // between the two functions, so a series number is never taken for an issue number.
    expectConversions(VLCodeFormatter::codeFromURLCBDBSeries,
        {
            {"http://www.comicbookdb.com/title.php?ID=77", "77"},
            {"http://www.comicbookdb.com/title_covergallery.php?ID=78", "78"},
            {"http://www.comicbookdb.com/issue.php?ID=12345", nullptr},
            {"http://www.comicbookdb.com/title.php?ID=", nullptr},
            {"http://www.example.org/title.php?ID=77", nullptr},
        });
}

TEST(CodeFormatter, ReadsGrandComicsDatabaseLinks)
{
    // The number is the path part after issue, with or without a closing slash; a link that ends
    // before it gives nothing.
    expectConversions(VLCodeFormatter::codeFromURLGCD,
        {
            {"https://www.comics.org/issue/123456/", "123456"},
            {"http://comics.org/issue/9", "9"},
            {"https://www.comics.org/issue/", nullptr},
            {"https://www.comics.org/series/42/", nullptr},
            {"https://notcomics.org/issue/123456/", nullptr},
            {"https://www.example.com/issue/123456/", nullptr},
            {nullptr, nullptr},
        });
    // The host must also end with the site's name, so one that continues with another domain is
    // refused.
    expectConversions(VLCodeFormatter::codeFromURLGCDSeries,
        {
            {"https://www.comics.org/series/42/", "42"},
            {"https://www.comics.org/issue/123456/", nullptr},
            {"https://www.comics.org.example.net/series/42/", nullptr},
        });
}

} // namespace
