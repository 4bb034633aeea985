#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "fetch/shops/VLShopFetcher.h"

// What the fetchers of the Italian web bookshop share. One fetch requests the product page for
// the code and reads it by a table of rules; the cover's address is made from the code on the
// shop's cover service, whatever the page held, and the shop's placeholder picture is known by
// its size. The base runs the rules; each fetcher holds its table, its own few readings, its
// cover address and its placeholder.
class VLInternetBookshopFetcher : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;

    enum class Rule {
        Text, // trimmed and flattened, when not blank
        List, // every piece between successive markers, the non-blank ones
        Price, // the digits as cents, from 0 to below 10000
        Integer, // the digits, above 0 and below 100000 (below 10000 within outer markers)
        Year, // the last four characters as a year, stored as its middle with the year's precision
    };

    // One reading: the key, its rule, the markers and, for a reading within an outer piece, the
    // inner markers.
    struct RuleRow
    {
        QString key;
        Rule rule;
        QString start;
        QString end;
        QString innerStart = {};
        QString innerEnd = {};
        bool flatten = false; // lists only
        bool onlyWhenUnset = false; // a second try for a key the rows before did not fill
    };

protected:
    VLInternetBookshopFetcher(const Identity &identity, QObject *parent = nullptr);

    // The code of the product page and of the cover, and the page's path with "%1" for it.
    virtual std::optional<QString> code() const = 0;
    virtual QString productPath() const = 0;
    // The site and path (with "%1" for the code) of the cover.
    virtual QString coverSite() const = 0;
    virtual QString coverPath() const = 0;
    virtual const QList<RuleRow> &ruleRows() const = 0;
    // What a fetcher reads of the page beyond its rules; text is empty for a page that is no
    // text, so that what does not come from the page is still written.
    virtual void readOwn(const std::optional<QString> &text) = 0;

    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

    // Applies each row to the text, in order.
    void runRules(const QList<RuleRow> &rows, const QString &text);

private:
    void runRule(const RuleRow &row, const QString &text);
};
