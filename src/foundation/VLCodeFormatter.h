#pragma once

#include <QString>
#include <functional>

class QObject;

// The rules for the product codes by which items are identified and looked up: ISBN-10, ASIN,
// EAN-13, UPC-A, Library of Congress control numbers and the issue numbers of the two comic
// databases. Codes are always texts, so that leading zeros and a trailing "X" survive.
//
// Every operation takes and gives texts; a null text stands for "nothing" both ways, and a text
// that is not a code gives false or a null text. Nothing here shows a message.
class VLCodeFormatter
{
public:
    VLCodeFormatter() = delete;

    // Whether ISBN validation and the ISBN readers also accept ASINs. Off at launch; the library
    // document turns it on when it applies the user's settings.
    static void setIsbnValidationAllowsASINs(bool allows);
    static bool isbnValidationAllowsASINs();

    // Validation.
    static bool isValidISBN(const QString &text);
    static bool isValidASIN(const QString &text);
    static bool isValidISBNorASIN(const QString &text);
    // A null or empty prefix means any. Twelve digits pass without a check digit.
    static bool isValidEAN(const QString &text, const QString &prefix = QString());
    static bool isValidUPC(const QString &text);
    static bool isValidLCCN(const QString &text);
    static bool isValidCBDBN(const QString &text);
    static bool isValidGCDN(const QString &text);

    // Conversion. eanFromISBN() wants an ISBN without separators (see isbnFromFormattedISBN()).
    static QString eanFromISBN(const QString &isbn);
    static QString isbnFromEAN(const QString &ean);
    static QString isbnFromFormattedISBN(const QString &isbn);
    static QString lccnFromFormattedLCCN(const QString &lccn);

    // Finding a code in any text a user types, pastes, scans or drops, shop and comic-database
    // links included.
    static QString isbnFromString(const QString &text);
    static QString eanFromString(const QString &text);
    static QString upcFromString(const QString &text);
    static QString asinFromString(const QString &text);
    static QString cbdbnFromString(const QString &text);
    static QString gcdnFromString(const QString &text);

    // Codes in the links of particular sites.
    static QString isbnFromAmazonURL(const QString &url);
    static QString codeFromURLCBDB(const QString &url);
    static QString codeFromURLCBDBSeries(const QString &url);
    static QString codeFromURLGCD(const QString &url);
    static QString codeFromURLGCDSeries(const QString &url);

    // The ISBN of a product of the Brazilian book shop, read from the product page that a product
    // or cover link leads to. Pages read once are remembered for the life of the program.
    //
    // This form waits for the page, at most shopPageTimeout(); the interface does not respond
    // meanwhile, so callers that can take the answer later use the form below.
    static QString isbnFromSubmarinoURL(const QString &url);
    // The same without waiting: `done` is called once, later, on the caller's thread, with the ISBN
    // or a null text; never when `context` is destroyed first (the load is then abandoned).
    static void isbnFromSubmarinoURL(const QString &url, QObject *context, std::function<void(const QString &)> done);

    // How long a product page may take before it counts as not found, in milliseconds.
    static int shopPageTimeout();
    static void setShopPageTimeout(int milliseconds);
};
