#include "editor/VLCodeCheck.h"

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

} // namespace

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
        {K::upc, &VLCodeFormatter::isValidUPC},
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
