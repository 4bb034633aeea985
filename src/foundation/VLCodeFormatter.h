#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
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

    // isbnFromString()'s search, with the ISBN of a shop link read from its product page: `done` is
    // called once, later, on the caller's thread, with the ISBN or a null text; never when
    // `context` is destroyed first (the load is then abandoned).
    static void isbnFromStringLater(const QString &text, QObject *context, std::function<void(const QString &)> done);
    // Whether isbnFromString() finds nothing in the text only because it is a shop link whose
    // product page no earlier read remembers: isbnFromStringLater() reads the page.
    static bool isbnComesLater(const QString &text);

    // The ISBN of a product of the Brazilian book shop, read from the product page that a product
    // or cover link leads to. Pages read once are remembered for the life of the program.
    //
    // This form never waits for the network: it answers what an earlier read of the page found,
    // else nothing (isbnFromString() too, for a shop link).
    static QString isbnFromSubmarinoURL(const QString &url);
    // Reads the page through the page loader, unless an earlier read remembered it; `done` as for
    // isbnFromStringLater().
    static void isbnFromSubmarinoURL(const QString &url, QObject *context, std::function<void(const QString &)> done);

    // How product pages are loaded. The layer that talks to the web registers it at start (the
    // code rules stand below it); without one, every page read answers nothing. The loader calls
    // `done` once, from the event loop, with the body of a page that arrived whole with a success
    // status and an empty body otherwise, and never once `context` is destroyed.
    using PageLoader = std::function<void(const QUrl &address, std::chrono::milliseconds timeout, QObject *context,
        std::function<void(const QByteArray &page)> done)>;
    static void setPageLoader(PageLoader loader);

    // How long a product page may take before it counts as not found, in milliseconds.
    static int shopPageTimeout();
    static void setShopPageTimeout(int milliseconds);
};
