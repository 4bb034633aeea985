#include "foundation/VLCodeFormatter.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/DataCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"

namespace {

bool allowsASINs = false;
// Long enough for a slow shop page; the answer is awaited by a person who dropped a link.
int shopPageTimeoutMilliseconds = 5000;

const QString siteComicBookDB = QStringLiteral("ComicBookDB");
const QString siteGrandComicsDatabase = QStringLiteral("GrandComicsDatabase");
const QString siteSubmarino = QStringLiteral("Submarino");
const QString siteSubmarinoImages = QStringLiteral("SubmarinoImages");

const QString isbnPrefix = QStringLiteral("978");
// ISBN-13s under this prefix were never given an ISBN-10.
const QString isbn13OnlyPrefix = QStringLiteral("979");
const QString submarinoProductPage = QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=");
const QString submarinoPopUp = QStringLiteral("javascript:openPopUp('/AllProdsBigImage.asp?");
const QString submarinoPopUpProduct = submarinoPopUp + QStringLiteral("Query=ProductPage&ProdTypeId=");
const QString submarinoCover = QStringLiteral("/images/books/cover");
const QString submarinoProductNumber = QStringLiteral("&ProdId=");

// The text strictly between the first start marker and the first end marker after it, as the
// string category finds it; nothing when a marker is missing.
std::optional<QString> textBetween(const QString &text, const QString &start, const QString &end)
{
    const VLRange found = VLCategory::rangeBetweenString(text, start, end);
    if (found.location == VLNotFound)
        return std::nullopt;
    return text.mid(found.location, found.length);
}

// Digits are those of any script (Unicode decimal digits), each worth its own digit value.
bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

qsizetype firstDigit(const QString &text)
{
    const auto found = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return found == text.cend() ? -1 : found - text.cbegin();
}

QString leadingDigits(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end > from ? text.mid(from, end - from) : QString();
}

QString digitsAfter(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : leadingDigits(text, at + marker.size());
}

// Product numbers go into a page address, so only plain 0 to 9 may pass.
bool isAsciiNumber(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int eanWeight(qsizetype position)
{
    return position % 2 == 0 ? 1 : 3;
}

int upcWeight(qsizetype position)
{
    return position % 2 == 0 ? 3 : 1;
}

int isbnWeight(qsizetype position)
{
    return 10 - int(position);
}

// The weighted sum of the digits; nothing when one of them is not a digit.
std::optional<int> weightedDigitSum(QStringView digits, int (*weight)(qsizetype))
{
    int sum = 0;
    for (qsizetype position = 0; position < digits.size(); ++position) {
        if (!digits[position].isDigit())
            return std::nullopt;
        sum += weight(position) * digits[position].digitValue();
    }
    return sum;
}

// The smallest value that brings the sum to a multiple of the modulus.
int checkValue(int sum, int modulus)
{
    return (modulus - sum % modulus) % modulus;
}

bool isDigitWithValue(QChar c, int value)
{
    return c.isDigit() && c.digitValue() == value;
}

QString isbnCheckCharacter(int check)
{
    return check == 10 ? QStringLiteral("X") : QString::number(check);
}

// Tries the windows of one width from the right: the one that ends at the end of the text
// first, then windows ending ever earlier, so that the right-most passing window wins.
template <typename Test> QString rightmostWindow(const QString &text, qsizetype width, Test passes)
{
    for (qsizetype end = text.size(); end >= width; --end) {
        const QString window = text.mid(end - width, width);
        if (passes(window))
            return window;
    }
    return {};
}

QString issueNumberFromString(const QString &text, QChar leadingLetter)
{
    if (!VLCategory::containsNonWhitespace(text))
        return {};
    QString number = VLCategory::stringByTrimmingWhitespace(text);
    if (number.startsWith(leadingLetter))
        number.remove(0, 1);
    return leadingDigits(number, 0);
}

bool isLinkOfSite(const QString &text, const QString &site)
{
    const QUrl url(text);
    return url.isValid() && VLSiteHosts::isHostOfSite(url.host(), site);
}

// The shop's product page for a product or cover link, or an empty text when the link names
// no product.
QString submarinoPageAddress(const QString &link)
{
    QString type;
    QString number;
    const QString imageHost = VLSiteHosts::authority(siteSubmarinoImages);
    const std::optional<QString> cover = imageHost.isEmpty()
        ? std::nullopt
        : textBetween(link, imageHost + submarinoCover + QStringLiteral("/img"), QStringLiteral("jpg"));
    if (cover) {
        number = textBetween(*cover, QStringLiteral("/"), QStringLiteral(".")).value_or(QString());
    } else {
        const std::optional<QString> foundType = textBetween(link, QStringLiteral("ProdTypeId="), QStringLiteral("&"));
        if (!foundType)
            return {};
        type = *foundType;
        const QString shopHost = VLSiteHosts::authority(siteSubmarino);
        std::optional<QString> foundNumber;
        if (!shopHost.isEmpty())
            foundNumber = textBetween(
                link, shopHost + submarinoProductPage + type + submarinoProductNumber, QStringLiteral("&"));
        if (!foundNumber)
            foundNumber = textBetween(link, submarinoPopUpProduct + type + submarinoProductNumber, QStringLiteral("&"));
        if (!foundNumber)
            return {};
        number = *foundNumber;
    }
    if (number.isEmpty())
        return {};
    if (type.isEmpty())
        type = QStringLiteral("1");
    if (!isAsciiNumber(type) || !isAsciiNumber(number))
        return {};
    return VLSiteHosts::url(siteSubmarino, submarinoProductPage + type + submarinoProductNumber + number).toString();
}

// A page that is not UTF-8 is read as ISO Latin 1, which takes any bytes.
QString decodedPage(const QByteArray &data)
{
    return VLCategory::htmlString(data).value_or(QString::fromLatin1(data));
}

// The ISBN a product page shows, when it is one: an ISBN-10 as the page writes it, or the
// ISBN-10 of a "978" ISBN-13.
QString isbnFromSubmarinoPage(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const std::optional<QString> found
        = textBetween(decodedPage(data), QStringLiteral("<strong>ISBN: </strong>"), QStringLiteral("</li>"));
    if (!found)
        return {};
    const QString isbn = VLCategory::stringByTrimmingWhitespace(*found);
    if (VLCodeFormatter::isValidISBN(isbn))
        return isbn;
    const QString ean = VLCategory::stringByStrippingDashesAndWhitespace(isbn);
    if (ean.size() == 13 && VLCodeFormatter::isValidEAN(ean, isbnPrefix))
        return VLCodeFormatter::isbnFromEAN(ean);
    return {};
}

// Page address -> ISBN read from that page, for the life of the program.
QHash<QString, QString> &submarinoPageCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

QString rememberedIsbn(const QString &address, const QByteArray &page)
{
    const QString isbn = isbnFromSubmarinoPage(page);
    if (!isbn.isEmpty())
        submarinoPageCache().insert(address, isbn);
    return isbn;
}

// Answers from the context's event loop: never before the asker has returned, and never after the
// context is gone.
void answerLater(QObject *context, std::function<void(const QString &)> done, const QString &isbn)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), isbn] { done(isbn); }, Qt::QueuedConnection);
}

VLCodeFormatter::PageLoader &pageLoader()
{
    static VLCodeFormatter::PageLoader loader;
    return loader;
}

// Whether the text is a link of the Brazilian book shop: a product page, its large-image pop-up or
// a cover on the shop's image host.
bool isSubmarinoLink(const QString &text)
{
    const QString shopDomain = VLSiteHosts::domain(siteSubmarino);
    const QString imageHost = VLSiteHosts::authority(siteSubmarinoImages);
    return (!shopDomain.isEmpty() && text.contains(shopDomain)) || text.contains(submarinoPopUp)
        || (!imageHost.isEmpty() && text.contains(imageHost + submarinoCover));
}

// What isbnFromString() answers before it looks at shop links, when one of those rules decides:
// too short a text, a whole ISBN or ASIN, or an Amazon link.
std::optional<QString> isbnBeforeShopLinks(const QString &text)
{
    if (text.size() < 10)
        return QString();
    if (allowsASINs && VLCodeFormatter::isValidASIN(text))
        return text;
    if (VLCodeFormatter::isValidISBN(text))
        return text;
    if (text.contains(QLatin1String("amazon")))
        return VLCodeFormatter::isbnFromAmazonURL(text);
    return std::nullopt;
}

} // namespace

void VLCodeFormatter::setIsbnValidationAllowsASINs(bool allows)
{
    allowsASINs = allows;
}

bool VLCodeFormatter::isbnValidationAllowsASINs()
{
    return allowsASINs;
}

bool VLCodeFormatter::isValidISBN(const QString &text)
{
    const qsizetype length = text.size();
    if (length < 10)
        return false;
    const QChar first = text.front();
    const QChar last = text.back();
    if (!first.isDigit() || !(last.isDigit() || last == u'X' || last == u'x'))
        return false;

    int sum = isbnWeight(0) * first.digitValue();
    qsizetype digitsBetween = 0;
    bool afterSeparator = false;
    for (qsizetype position = 1; position < length - 1; ++position) {
        const QChar c = text.at(position);
        if (c.isDigit()) {
            if (++digitsBetween > 8)
                return false;
            sum += isbnWeight(digitsBetween) * c.digitValue();
            afterSeparator = false;
        } else if (c == u'-' || c == u' ') {
            if (afterSeparator)
                return false;
            afterSeparator = true;
        } else {
            return false;
        }
    }
    if (digitsBetween != 8)
        return false;

    const int check = checkValue(sum, 11);
    if (check == 10)
        return last == u'X' || last == u'x';
    return isDigitWithValue(last, check);
}

bool VLCodeFormatter::isValidASIN(const QString &text)
{
    if (text.size() != 10)
        return false;
    if (isValidISBN(text))
        return true;
    return text.front() == u'B' && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || c.isUpper() || c.isTitleCase();
    });
}

bool VLCodeFormatter::isValidISBNorASIN(const QString &text)
{
    return (allowsASINs && isValidASIN(text)) || isValidISBN(text);
}

bool VLCodeFormatter::isValidEAN(const QString &text, const QString &prefix)
{
    if (text.size() < 12)
        return false;
    // The prefix is tested before separators are removed: a code that begins with one has no
    // such prefix.
    if (!prefix.isEmpty() && !text.startsWith(prefix))
        return false;
    const QString code = VLCategory::stringByStrippingDashesAndWhitespace(text);
    if (code.size() < 12)
        return false;
    const std::optional<int> sum = weightedDigitSum(QStringView(code).first(12), eanWeight);
    if (!sum)
        return false;
    return code.size() == 12 || isDigitWithValue(code.at(12), checkValue(*sum, 10));
}

bool VLCodeFormatter::isValidUPC(const QString &text)
{
    if (text.size() < 12)
        return false;
    const std::optional<int> sum = weightedDigitSum(QStringView(text).first(11), upcWeight);
    if (!sum)
        return false;
    return isDigitWithValue(text.at(11), checkValue(*sum, 10)) || isValidEAN(text);
}

bool VLCodeFormatter::isValidLCCN(const QString &text)
{
    const QString lowered = text.toLower();
    if (lowered.size() < 4)
        return false;
    qsizetype prefixLength = 0;
    while (prefixLength < 3 && lowered.at(prefixLength).isLower())
        ++prefixLength;
    const QString number = VLCategory::stringByTrimmingWhitespace(lowered.mid(prefixLength));
    if (number.size() > 11)
        return false;

    const qsizetype dash = number.indexOf(u'-');
    if (dash < 0)
        return (number.size() == 8 || number.size() == 10) && isDigits(number);
    if (dash == 0 || number.indexOf(u'-', dash + 1) >= 0)
        return false;
    const QStringView year = QStringView(number).first(dash);
    const QStringView serial = QStringView(number).sliced(dash + 1);
    return (year.size() == 2 || year.size() == 4) && isDigits(year) && serial.size() <= 6
        && (serial.isEmpty() || isDigits(serial));
}

bool VLCodeFormatter::isValidCBDBN(const QString &text)
{
    return isDigits(text);
}

bool VLCodeFormatter::isValidGCDN(const QString &text)
{
    return isDigits(text);
}

QString VLCodeFormatter::eanFromISBN(const QString &isbn)
{
    if (!VLCategory::containsNonWhitespace(isbn) || isbn.size() < 10)
        return {};
    const QString code = isbnPrefix + isbn.left(9);
    // A formatted ISBN would put its separators into the code.
    const std::optional<int> sum = weightedDigitSum(code, eanWeight);
    if (!sum)
        return {};
    return code + QString::number(checkValue(*sum, 10));
}

QString VLCodeFormatter::isbnFromEAN(const QString &ean)
{
    if (!VLCategory::containsNonWhitespace(ean) || ean.size() < 12)
        return {};
    const QString code = VLCategory::stringByStrippingDashesAndWhitespace(ean);
    if (code.size() < 12 || code.startsWith(isbn13OnlyPrefix))
        return {};
    // The EAN's own check digit plays no part.
    const QString digits = code.mid(3, 9);
    const std::optional<int> sum = weightedDigitSum(digits, isbnWeight);
    if (!sum)
        return {};
    return digits + isbnCheckCharacter(checkValue(*sum, 11));
}

QString VLCodeFormatter::isbnFromFormattedISBN(const QString &isbn)
{
    if (isbn.isEmpty())
        return {};
    if (allowsASINs && isValidASIN(isbn))
        return isbn;
    if (isbn.size() == 1)
        return isbn.toUpper();
    QString result(isbn.front());
    for (qsizetype position = 1; position < isbn.size() - 1; ++position) {
        if (isbn.at(position).isDigit())
            result.append(isbn.at(position));
    }
    result.append(isbn.back().toUpper());
    return result;
}

QString VLCodeFormatter::lccnFromFormattedLCCN(const QString &lccn)
{
    if (lccn.isNull())
        return {};
    QString result = lccn;
    const qsizetype dash = lccn.indexOf(u'-');
    if (dash >= 0) {
        // The serial after the year is six digits long, with zeros in front.
        const QString serial = lccn.mid(dash + 1);
        result = lccn.left(dash) + QString(std::max<qsizetype>(0, 6 - serial.size()), u'0') + serial;
    }
    return result.replace(u' ', u'+');
}

QString VLCodeFormatter::isbnFromString(const QString &text)
{
    if (const std::optional<QString> decided = isbnBeforeShopLinks(text))
        return *decided;
    if (isSubmarinoLink(text))
        return isbnFromSubmarinoURL(text);

    const qsizetype digit = firstDigit(text);
    if (digit < 0)
        return {};
    const QString rest = VLCategory::stringByStrippingDashesAndWhitespace(text.mid(digit));
    // Twelve digits that begin with 978 are the front of an ISBN-13, whatever follows. One that
    // begins with 979 has no ISBN-10, and the ten digits at its end are no ISBN-10 either.
    const QString ean = rightmostWindow(rest, 12,
        [](const QString &window) { return isValidEAN(window, isbnPrefix) || isValidEAN(window, isbn13OnlyPrefix); });
    if (!ean.isEmpty())
        return isbnFromEAN(ean);
    return rightmostWindow(rest, 10, isValidISBNorASIN);
}

QString VLCodeFormatter::eanFromString(const QString &text)
{
    if (text.size() < 13)
        return {};
    const qsizetype digit = firstDigit(text);
    if (digit < 0)
        return {};
    return rightmostWindow(text.mid(digit), 13, [](const QString &window) { return isValidEAN(window); });
}

QString VLCodeFormatter::upcFromString(const QString &text)
{
    if (text.size() < 12)
        return {};
    const qsizetype digit = firstDigit(text);
    if (digit < 0)
        return {};
    return rightmostWindow(text.mid(digit), 12, isValidUPC);
}

QString VLCodeFormatter::asinFromString(const QString &text)
{
    const qsizetype firstB = text.indexOf(u'B');
    if (text.size() < 10 || firstB < 0)
        return {};
    for (qsizetype start = std::max<qsizetype>(0, firstB - 1); start + 10 <= text.size(); ++start) {
        const QString window = text.mid(start, 10);
        if (isValidASIN(window))
            return window;
    }
    return {};
}

QString VLCodeFormatter::cbdbnFromString(const QString &text)
{
    return issueNumberFromString(text, u'c');
}

QString VLCodeFormatter::gcdnFromString(const QString &text)
{
    return issueNumberFromString(text, u'g');
}

QString VLCodeFormatter::isbnFromAmazonURL(const QString &url)
{
    if (url.isNull())
        return {};
    const QStringList parts = QString(url).replace(QLatin1String("%2F"), QLatin1String("/")).split(u'/');
    for (const QString &part : parts) {
        if (isValidISBNorASIN(part))
            return part;
        // Image file names carry the code before their first dot.
        if (part.endsWith(QLatin1String(".jpg"))) {
            const QStringList pieces = part.split(u'.');
            const auto found = std::find_if(pieces.cbegin(), pieces.cend(), isValidISBNorASIN);
            if (found != pieces.cend())
                return *found;
        }
    }
    return {};
}

QString VLCodeFormatter::codeFromURLCBDB(const QString &url)
{
    if (!isLinkOfSite(url, siteComicBookDB))
        return {};
    if (url.contains(QLatin1String("ID=")) && url.contains(QLatin1String("issue.php")))
        return digitsAfter(url, QStringLiteral("ID="));
    // Cover images are named "<issue>_<rest>".
    if (url.contains(QLatin1String("/graphics/comic_graphics/"))) {
        for (const QString &part : url.split(u'/')) {
            const qsizetype underscore = part.indexOf(u'_');
            if (underscore >= 0 && isDigits(QStringView(part).first(underscore)))
                return part.left(underscore);
        }
    }
    return {};
}

QString VLCodeFormatter::codeFromURLCBDBSeries(const QString &url)
{
    if (!isLinkOfSite(url, siteComicBookDB))
        return {};
    if (url.contains(QLatin1String("ID="))
        && (url.contains(QLatin1String("title.php")) || url.contains(QLatin1String("title_covergallery.php"))))
        return digitsAfter(url, QStringLiteral("ID="));
    return {};
}

QString VLCodeFormatter::codeFromURLGCD(const QString &url)
{
    return isLinkOfSite(url, siteGrandComicsDatabase) ? digitsAfter(url, QStringLiteral("/issue/")) : QString();
}

QString VLCodeFormatter::codeFromURLGCDSeries(const QString &url)
{
    return isLinkOfSite(url, siteGrandComicsDatabase) ? digitsAfter(url, QStringLiteral("/series/")) : QString();
}

void VLCodeFormatter::isbnFromStringLater(
    const QString &text, QObject *context, std::function<void(const QString &)> done)
{
    if (!context || !done)
        return;
    if (!isbnBeforeShopLinks(text) && isSubmarinoLink(text))
        isbnFromSubmarinoURL(text, context, std::move(done));
    else
        answerLater(context, std::move(done), isbnFromString(text));
}

bool VLCodeFormatter::isbnComesLater(const QString &text)
{
    if (isbnBeforeShopLinks(text) || !isSubmarinoLink(text))
        return false;
    const QString address = submarinoPageAddress(text);
    return !address.isEmpty() && !submarinoPageCache().contains(address);
}

QString VLCodeFormatter::isbnFromSubmarinoURL(const QString &url)
{
    const QString address = submarinoPageAddress(url);
    if (address.isEmpty())
        return {};
    return submarinoPageCache().value(address);
}

void VLCodeFormatter::isbnFromSubmarinoURL(
    const QString &url, QObject *context, std::function<void(const QString &)> done)
{
    if (!context || !done)
        return;
    const QString address = submarinoPageAddress(url);
    if (address.isEmpty() || !pageLoader()) {
        answerLater(context, std::move(done), QString());
        return;
    }
    if (const auto cached = submarinoPageCache().constFind(address); cached != submarinoPageCache().cend()) {
        answerLater(context, std::move(done), *cached);
        return;
    }
    pageLoader()(QUrl(address), std::chrono::milliseconds(shopPageTimeout()), context,
        [address, done = std::move(done)](const QByteArray &page) { done(rememberedIsbn(address, page)); });
}

void VLCodeFormatter::setPageLoader(PageLoader loader)
{
    pageLoader() = std::move(loader);
}

int VLCodeFormatter::shopPageTimeout()
{
    return shopPageTimeoutMilliseconds;
}

void VLCodeFormatter::setShopPageTimeout(int milliseconds)
{
    shopPageTimeoutMilliseconds = std::max(0, milliseconds);
}
