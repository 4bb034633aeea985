#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "import/readers/VLImportReading.h"
#include "model/VLItem.h"

class VLDocument;

// How imported records become items of an open library. Each record is made into a new item of
// the library's kind at once (filled, lent, its cover staged); the items join the library together
// in finish(), each put at the front of the main list in turn, so that records landed in source
// order end up first in the main list in reverse source order. The library is marked edited and
// its window refreshed, but nothing is saved: the items, lists and covers reach the package at the
// next save.
class VLImportLanding
{
public:
    using Cover = VLImportCover;

    // What a display dictionary's values cannot say of themselves, by title: the precision
    // (VLDateBit) of a date read as a partial date, and the currency code a price was written with.
    // Maps, not hashes: a row holds one or two of each, and a hash's first entry takes a block of
    // over a kilobyte, which a large import then asks the allocator for once per row.
    struct DisplayDetails
    {
        QMap<QString, qint64> dateBits;
        QMap<QString, QString> currencies;
    };

    // A row of the delimited-text form: its values by the place of their titles among those given
    // to setDisplayRowTitles(), an invalid value where the row gives a title none.
    struct DisplayRow
    {
        QList<QVariant> values;
        DisplayDetails details;

        bool isEmpty() const;
    };

    explicit VLImportLanding(VLDocument &document);

    // Whether every landed record is made owned (the default); otherwise a record is owned only when
    // it says so, for sources that tell which items were bought.
    void setOwnsEveryItem(bool owns) { m_ownsEveryItem = owns; }

    // The number of items made so far, after each one.
    void setProgressHandler(std::function<void(qsizetype landed)> handler) { m_progress = std::move(handler); }

    // An import record (attribute keys, values in model form, with "dateAdded", the loan keys
    // "lentToName", "dateLent", "dateDue", and keys of the importer's own beginning with "_" that
    // never reach the item) as a new item: one copy, owned, whatever the record says. A cover whose
    // bytes make no picture leaves the item without one.
    VLItem *landRecord(const QVariantMap &record, const Cover &cover = {});
    // An attribute dictionary as a new item, copies, ownership and the date added as it says (the
    // way a library of this program's first version is brought in), lent by the loan's
    // "lentToName", "lentToEmail", "dateLent" and "dateDue" when it has them.
    VLItem *landAttributeDictionary(const QVariantMap &attributes, const QVariantMap &loan, const Cover &cover);
    // The localised column titles the values of every display row stand under, by place; given
    // once, before the first row.
    void setDisplayRowTitles(const QStringList &titles);
    // A display row (localised column titles -> values) as a new item. Copies and owned are left
    // to the row; a true "Lent Out" lends the item to "Lent To Name" and "Lent To Email" from
    // "Date Lent" to "Date Due"; "Date Added" is the date it was added; a "Locale" names its
    // country by code, case aside. A partial date keeps its precision and a price the currency it
    // was written with, where the details give them; other prices are in the library's default
    // currency.
    VLItem *landDisplayRow(DisplayRow row);

    // The items made so far, in the order they were made.
    const QList<VLItem *> &landedItems() const { return m_items; }

    // Whether the items stand at the top of the main list in the order they were landed, rather
    // than each put in front in turn.
    void setKeepsLandingOrder(bool keeps) { m_keepsLandingOrder = keeps; }

    // The items join the library; then the importer's lists are made (they may now refer to the
    // items), and the library is refreshed and marked edited, even when nothing was landed.
    void finish(const std::function<void()> &makeLists = {});

private:
    // The titles a display dictionary is read by, translated once per import rather than per row.
    struct DisplayTitles
    {
        VLItem::DisplayTitles columns;
        QString locale, dateAdded, lentOut, lentToName, lentToEmail, dateLent, dateDue;
    };
    const DisplayTitles &displayTitles(const VLItem &item);
    // Where the display rows' values go, worked out once from their titles: each value's columns
    // (numbered as in columnsOfTitle) and the places of the titles read beside the columns.
    struct RowLayout
    {
        QList<QList<qsizetype>> columns;
        qsizetype columnCount = 0;
        qsizetype locale = -1, dateAdded = -1, lentOut = -1, lentToName = -1, lentToEmail = -1, dateLent = -1,
                  dateDue = -1;
    };
    const RowLayout &rowLayout(const DisplayTitles &titles);
    // The attribute keys a display title stands for.
    QStringList keysOfTitle(const QString &title) const;

    VLItem *newItem();
    void landed(VLItem *item);
    static void lend(VLItem &item, const QVariantMap &loan);

    VLDocument &m_document;
    QList<VLItem *> m_items;
    std::optional<DisplayTitles> m_displayTitles;
    QStringList m_rowTitles;
    std::optional<RowLayout> m_rowLayout;
    std::function<void(qsizetype)> m_progress;
    bool m_keepsLandingOrder = false;
    bool m_ownsEveryItem = true;
};
