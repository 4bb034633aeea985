/*
 * Checks how typed or scanned codes are cleaned and judged before a look-up may use them. Tables
 * of input and expected output run through three static functions: one checks a book's ISBN and
 * LCCN together, one picks the codes of a working copy that may be sent, and one cuts a printed
 * add-on from a barcode. Whether an ASIN passes as an ISBN is a static setting that the first test
 * changes for each row and puts back at the end.
 */
#include <gtest/gtest.h>

#include "editor/VLCodeCheck.h"
#include "foundation/VLCodeFormatter.h"

namespace {

// Expected when nothing is left of either code after trimming. When some text is left but neither
// code is valid, the other warning is due; one valid code is enough for no warning.
const VLCodeCheck::Warning blank {QStringLiteral("Blank ISBN and LCCN."),
    QStringLiteral("You must enter either a valid ISBN or a valid LCCN, or both in the fields provided.")};
const VLCodeCheck::Warning invalid {
    QStringLiteral("Invalid ISBN and LCCN."), QStringLiteral("The ISBN and LCCN you entered are invalid.")};

// A CueCat reader's output for the book barcode 9781843549161.
const char *const cueCatOutput = ".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.";

// checkedCodes are the cleaned texts, and they keep an invalid code as it was typed;
// codeDictionary holds only the codes that passed. For "12345" beside " 2001012345 " the first
// keeps both, trimmed, and the second has the LCCN alone.
struct BookCase
{
    const char *name;
    QVariantMap codes;
    QVariantMap checkedCodes;
    bool recognisedScan;
    std::optional<VLCodeCheck::Warning> warning;
    QVariantMap codeDictionary;
    // Stands last with a default, so that only a row that needs ASINs has to name it.
    bool allowsAsins = false;
};

QVariantMap books(const QString &isbn, const QString &lccn)
{
    return {{QStringLiteral("isbn"), isbn}, {QStringLiteral("lccn"), lccn}};
}

QVariantMap isbnOnly(const QString &isbn)
{
    return {{QStringLiteral("isbn"), isbn}};
}

QVariantMap lccnOnly(const QString &lccn)
{
    return {{QStringLiteral("lccn"), lccn}};
}

} // namespace

TEST(CodeCheck, TheBooksCodesAreTrimmedNormalisedAndCheckedBeforeALookUp)
{
    // Twelve digits starting with 978 lack only the EAN's check digit, so 978030640615 gives the
    // same ISBN-10 as the full thirteen. A 979 number has no ISBN-10 form and is refused.
    // 0306406153 fails because its weighted sum is 133, which 11 does not divide.
    const BookCase cases[] = {
        {"both empty", books("", ""), books("", ""), false, blank, {}},
        {"both blank", books("  ", "\t"), books("", ""), false, blank, {}},
        {"both absent", {}, {}, false, blank, {}},
        {"a typed ISBN-10", books("0306406152", ""), books("0306406152", ""), false, {}, isbnOnly("0306406152")},
        {"a 978 EAN", books(" 9780306406157 ", ""), books("0306406152", ""), true, {}, isbnOnly("0306406152")},
        {"a 978 EAN of twelve digits", books("978030640615", ""), books("0306406152", ""), true, {},
            isbnOnly("0306406152")},
        {"a 979 EAN", books("9791234567896", ""), books("9791234567896", ""), false, invalid, {}},
        {"CueCat output", books(cueCatOutput, ""), books("1843549166", ""), true, {}, isbnOnly("1843549166")},
        {"CueCat output that decodes to nothing", books("...", ""), books("...", ""), false, invalid, {}},
        {"an invalid ISBN beside a valid LCCN", books("12345", " 2001012345 "), books("12345", "2001012345"), false, {},
            lccnOnly("2001012345")},
        {"a valid ISBN beside an invalid LCCN", books("0306406152", "x1"), books("0306406152", "x1"), false, {},
            isbnOnly("0306406152")},
        {"both valid", books("0306406152", "2001012345"), books("0306406152", "2001012345"), false, {},
            books("0306406152", "2001012345")},
        {"neither valid", books("0306406153", "12"), books("0306406153", "12"), false, invalid, {}},
        {"an ASIN where ASINs are allowed", books("B000FC1PJI", ""), books("B000FC1PJI", ""), false, {},
            isbnOnly("B000FC1PJI"), true},
        {"an ASIN where they are not", books("B000FC1PJI", ""), books("B000FC1PJI", ""), false, invalid, {}},
    };
    for (const BookCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Has to be set before book() runs, since the check reads it from the formatter and not
        // from its argument.
        VLCodeFormatter::setIsbnValidationAllowsASINs(row.allowsAsins);
        const VLCodeCheck check = VLCodeCheck::book(row.codes);
        EXPECT_EQ(check.codes, row.checkedCodes);
        EXPECT_EQ(check.recognisedScan, row.recognisedScan);
        EXPECT_EQ(check.warning, row.warning);
        EXPECT_EQ(check.codeDictionary, row.codeDictionary);
    }
    // The setting would outlive this test. EXPECT does not leave the loop, so a failing row
    // doesn't skip this line.
    VLCodeFormatter::setIsbnValidationAllowsASINs(false);
}

TEST(CodeCheck, OnlyCheckedCodesTravelWhileTheComicDatabasesNumbersGoAsTheyStand)
{
    // The ISBN has a wrong check digit and "not one" is no ASIN, so both are dropped. gcdn passes
    // unchecked, but the blank cbdbn is left out, and so is the title, which is no code.
    const QVariantMap workingCopy = {{"isbn", "0306406153"}, {"lccn", "2001012345"}, {"upc", "036000291452"},
        {"asin", "not one"}, {"gcdn", "anything"}, {"cbdbn", "  "}, {"title", "Not a code"}};
    EXPECT_EQ(VLCodeCheck::travellingCodes(workingCopy),
        (QVariantMap {{"lccn", "2001012345"}, {"upc", "036000291452"}, {"gcdn", "anything"}}));
    EXPECT_TRUE(VLCodeCheck::travellingCodes({}).isEmpty());
}

TEST(CodeCheck, APrintedAddOnIsCutOnlyWhenAWholeCodeStandsBeforeIt)
{
    // An add-on is a last group of two or five digits, cut only if the text before it is a
    // complete code. In "0 36000 29145 12" the last group has two digits, but only eleven stand
    // before it, so the text stays whole. Three digits, a letter among them, or an ASIN in front
    // also prevent the cut.
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"036000291452 12345", "036000291452"},
        {"036000291452 12", "036000291452"},
        {" 036000291452  12345 ", "036000291452"},
        {"0 36000 29145 2 12345", "0 36000 29145 2"},
        // Printed in groups, the code ends in a group of one digit: nothing is cut.
        {"0 36000 29145 2", "0 36000 29145 2"},
        {"0 36000 29145 12", "0 36000 29145 12"},
        {"036000291452 123", "036000291452 123"},
        {"036000291452 1234a", "036000291452 1234a"},
        {"036000291452", "036000291452"},
        {"B000FC1PJI 12", "B000FC1PJI 12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLCodeCheck::withoutAddOn(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
}
