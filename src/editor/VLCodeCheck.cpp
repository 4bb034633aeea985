#include "editor/VLCodeCheck.h"

#include <QStringList>
#include <algorithm>

#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"

namespace {

namespace K = VLAttributeKey;

const QString eanBookPrefix = QStringLiteral("978");

// A present, non-empty text is trimmed; anything else stays as it is.
void trim(QVariantMap &codes, const QString &key)
{
    const QString text = codes.value(key).toString();
    if (!text.isEmpty())
        codes.insert(key, VLCategory::stringByTrimmingWhitespace(text));
}

bool isBlank(const QVariantMap &codes, const QString &key)
{
    return !VLCategory::containsNonWhitespace(codes.value(key).toString());
}

// A book's barcode as a reader or a scanner gives it becomes the ISBN-10 it stands for; answers
// whether the text was such output.
bool normaliseScannedIsbn(QString &isbn)
{
    bool recognised = false;
    if (VLCategory::isValidEncodedCueCatCode(isbn)) {
        const std::optional<QString> decoded = VLCategory::decodedValueFromValidEncodedCueCatCode(isbn);
        if (!decoded || decoded->isEmpty())
            return false;
        isbn = *decoded;
        recognised = true;
    }
    // A reader reads a book's barcode as its EAN, which the sites do not take as an ISBN.
    if (VLCodeFormatter::isValidEAN(isbn, eanBookPrefix)) {
        const QString converted = VLCodeFormatter::isbnFromEAN(isbn);
        if (!converted.isEmpty()) {
            isbn = converted;
            recognised = true;
        }
    }
    return recognised;
}

// A UPC typed as printed stands in groups, blanks or dashes between them.
bool isValidPrintedUpc(const QString &text)
{
    return VLCodeFormatter::isValidUPC(VLCategory::stringByStrippingDashesAndWhitespace(text));
}

// How a kind whose barcode is a UPC checks its codes: the keys trimmed, in order; the keys of which
// one must not be blank; the validity tests, of which one must pass.
struct UpcRules
{
    QStringList trimmed;
    QStringList oneNotBlank;
    VLCodeCheck::Warning blank;
    QList<std::pair<QString, bool (*)(const QString &)>> oneValid;
    VLCodeCheck::Warning invalid;
};

int digitCount(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar character) { return character.isDigit(); }));
}

VLCodeCheck checkUpcKind(const QVariantMap &codes, const UpcRules &rules)
{
    VLCodeCheck check;
    check.codes = codes;
    for (const QString &key : rules.trimmed)
        trim(check.codes, key);
    if (const QString upc = check.codes.value(K::upc).toString(); !upc.isEmpty())
        check.codes.insert(K::upc, VLCodeCheck::withoutAddOn(upc));
    if (std::all_of(rules.oneNotBlank.cbegin(), rules.oneNotBlank.cend(),
            [&check](const QString &key) { return isBlank(check.codes, key); })) {
        check.warning = rules.blank;
        return check;
    }
    const QString upc = check.codes.value(K::upc).toString();
    if (VLCategory::isValidEncodedCueCatCode(upc)) {
        const std::optional<QString> decoded = VLCategory::decodedValueFromValidEncodedCueCatCode(upc);
        if (decoded && !decoded->isEmpty()) {
            check.codes.insert(K::upc, *decoded);
            check.recognisedScan = true;
        }
    } else if (VLCodeFormatter::isValidEAN(upc)) {
        check.recognisedScan = true;
    }
    if (std::none_of(rules.oneValid.cbegin(), rules.oneValid.cend(),
            [&check](const auto &rule) { return rule.second(check.codes.value(rule.first).toString()); })) {
        check.warning = rules.invalid;
        return check;
    }
    check.codeDictionary = VLCodeCheck::travellingCodes(check.codes);
    return check;
}

} // namespace

QString VLCodeCheck::withoutAddOn(const QString &upc)
{
    const QString text = VLCategory::stringByTrimmingWhitespace(upc);
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank < 0)
        return text;
    const QString addOn = text.mid(blank + 1);
    const QString code = VLCategory::stringByTrimmingWhitespace(text.left(blank));
    // A UPC printed in groups ("0 36000 29145 2") ends in a group of one digit, and a group of 2
    // or 5 digits is an add-on only when a whole code stands before it.
    if ((addOn.size() == 2 || addOn.size() == 5) && digitCount(addOn) == addOn.size() && digitCount(code) >= 12)
        return code;
    return text;
}

VLCodeCheck VLCodeCheck::upcAndAsin(const QVariantMap &codes)
{
    static const UpcRules rules {{K::upc, K::asin}, {K::upc, K::asin},
        {QStringLiteral("Blank UPC and ASIN."),
            QStringLiteral("You must enter either a valid UPC or a valid ASIN, or both in the fields provided.")},
        {{K::upc, &isValidPrintedUpc}, {K::asin, &VLCodeFormatter::isValidASIN}},
        {QStringLiteral("Invalid UPC and ASIN."), QStringLiteral("The UPC and ASIN you entered are invalid.")}};
    return checkUpcKind(codes, rules);
}

VLCodeCheck VLCodeCheck::comic(const QVariantMap &codes)
{
    static const UpcRules rules {{K::gcdn, K::cbdbn, K::upc, K::isbn}, {K::upc, K::gcdn, K::cbdbn},
        {QStringLiteral("Blank UPC, GCD, and CBDB Code."),
            QStringLiteral("You must enter a valid UPC, GCD or CBDB code in the fields provided.")},
        {{K::upc, &isValidPrintedUpc}, {K::gcdn, &VLCodeFormatter::isValidGCDN},
            {K::cbdbn, &VLCodeFormatter::isValidCBDBN}},
        {QStringLiteral("Invalid UPC and GCD and CBDB Code."),
            QStringLiteral("The UPC, GCD and CBDB codes you entered are invalid.")}};
    return checkUpcKind(codes, rules);
}

VLCodeCheck VLCodeCheck::book(const QVariantMap &codes)
{
    VLCodeCheck check;
    check.codes = codes;
    trim(check.codes, K::isbn);
    trim(check.codes, K::lccn);
    if (isBlank(check.codes, K::isbn) && isBlank(check.codes, K::lccn)) {
        check.warning = Warning {QStringLiteral("Blank ISBN and LCCN."),
            QStringLiteral("You must enter either a valid ISBN or a valid LCCN, or both in the fields provided.")};
        return check;
    }
    if (QString isbn = check.codes.value(K::isbn).toString(); normaliseScannedIsbn(isbn)) {
        check.codes.insert(K::isbn, isbn);
        check.recognisedScan = true;
    }
    if (!VLCodeFormatter::isValidISBNorASIN(check.codes.value(K::isbn).toString())
        && !VLCodeFormatter::isValidLCCN(check.codes.value(K::lccn).toString())) {
        check.warning = Warning {
            QStringLiteral("Invalid ISBN and LCCN."), QStringLiteral("The ISBN and LCCN you entered are invalid.")};
        return check;
    }
    check.codeDictionary = travellingCodes(check.codes);
    return check;
}

QVariantMap VLCodeCheck::travellingCodes(const QVariantMap &workingCopy)
{
    struct Rule
    {
        const QString &key;
        bool (*isValid)(const QString &);
    };
    const Rule rules[] = {
        {K::isbn, &VLCodeFormatter::isValidISBNorASIN},
        {K::lccn, &VLCodeFormatter::isValidLCCN},
        {K::upc, &isValidPrintedUpc},
        {K::asin, &VLCodeFormatter::isValidASIN},
        {K::gcdn, nullptr},
        {K::cbdbn, nullptr},
    };
    QVariantMap travelling;
    for (const Rule &rule : rules) {
        const QString code = workingCopy.value(rule.key).toString();
        if (VLCategory::containsNonWhitespace(code) && (!rule.isValid || rule.isValid(code)))
            travelling.insert(rule.key, code);
    }
    return travelling;
}
