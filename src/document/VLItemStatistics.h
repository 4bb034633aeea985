#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class VLStoredObject;

// The statistics line below the item table: how many items are shown, how many pages, tracks or
// minutes they hold, and what they are worth and cost per currency. It is built as runs of text,
// each normal or dim; the window gives them its font, colours and shadow.
class VLItemStatistics
{
public:
    struct Run
    {
        QString text;
        // A part that has nothing to show (no priced item) and the separator before the next one.
        bool dim = false;

        bool operator==(const Run &) const = default;
    };

    // Which parts the line shows: "itemCount", "subItemCount", "totalValue", "totalPaid".
    struct Switches
    {
        bool itemCount = true;
        bool subItemCount = true;
        bool totalValue = true;
        bool totalPaid = true;

        static Switches fromDictionary(const QVariantMap &dictionary);
    };

    // The words the line is made of, in the user's language.
    struct Words
    {
        QString itemSingular;
        QString itemPlural;
        // Where an item's sub-item count is read; empty when the kind has none.
        QString subItemKeyPath;
        QString subItemSingular;
        QString subItemPlural;
        QString totalValueLabel;
        QString amountPaidLabel;
    };

    // The count with grouped thousands, a blank and the singular noun for exactly 1, else the
    // plural ("0 books", "1 book", "2,031 books").
    static QString displayTextForInt(qint64 count, const QString &singular, const QString &plural);

    // What one item adds to the line: its sub-item count and its price and amount paid, each with
    // its currency code when the item has the amount.
    struct Amount
    {
        bool present = false;
        double amount = 0.0;
        QString currency;
    };
    struct Figures
    {
        qint64 subItems = 0;
        Amount value;
        Amount paid;
    };
    // The amounts of one currency added up exactly, in whole units of 2^-48, so that a total does
    // not depend on the order its amounts are added and taken away in: a line that follows the
    // items entered and removed one by one shows what adding up every item shows. An amount counts
    // within +-2^52, far beyond any price; one that is no number counts as 0.
    class AmountSum
    {
    public:
        // Adds the amount `times` times; a negative number of times takes it away.
        void add(double amount, qint64 times = 1);
        void add(const AmountSum &other);
        // Whether any amount was added that was not taken away again.
        bool hasAmounts() const { return m_count != 0; }
        double total() const;

    private:
        __int128 m_units = 0;
        qint64 m_count = 0;
    };

    // What the line adds up over some items, per currency.
    struct Totals
    {
        qint64 items = 0;
        qint64 subItems = 0;
        QMap<QString, double> values;
        QMap<QString, double> paid;
    };

    // The figures of an item; the sub-item count is read at the key path unless it is empty.
    static Figures figuresOf(const VLStoredObject &item, const QString &subItemKeyPath);

    // The line over the items (a missing item, nothing, still counts as an item).
    static QList<Run> runs(const QList<const VLStoredObject *> &items, const Switches &switches, const Words &words);
    static QList<Run> runs(const Totals &totals, const Switches &switches, const Words &words);

    // Positive totals per currency code as texts, the largest first and equal totals in code
    // order; a code without a currency formatter shows as the amount and the code.
    static QStringList currencyTexts(const QMap<QString, double> &totals);
};
