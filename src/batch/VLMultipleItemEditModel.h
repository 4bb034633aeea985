#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "document/VLBatchAttributes.h"

class VLDocument;
class VLItem;

// What the multiple-edit sheet knows while it is open, without its widgets: the selected items,
// the value shown for each attribute (the one every item shares, else none), which attributes the
// person touched, the names removed from each list, and the writing of the touched attributes into
// every item. The sheets bind their fields to it and call its edits; tests drive it alone.
//
//     VLMultipleItemEditModel edit(library);
//     edit.handleItems(selectedItems);
//     edit.setValue("genre", "Poetry");
//     if (edit.save()) ... the library changed
//
// A list attribute ("authors") is held in itemDictionary() as rows {"originalName", "newName",
// "isNew"}, the keywords as plain texts beside the list as it was filled (under "_ORIGINAL_" and
// the key). Main thread only.
class VLMultipleItemEditModel
{
public:
    using Entry = VLBatchAttributes::MultipleEditEntry;

    // The keys of a list row.
    static const QString originalNameKey;
    static const QString newNameKey;
    static const QString isNewKey;
    // "_ORIGINAL_" and a keyword list's key: the list as it was filled.
    static QString originalKey(const QString &key);
    // A label key of the sheet: "_" and words joined by "_" give those words joined by blanks from
    // the "MultiEdit" strings table; nothing for other keys.
    static QVariant valueForUndefinedKey(const QString &key);

    explicit VLMultipleItemEditModel(VLDocument &document);

    const QList<VLItem *> &items() const { return m_items; }
    // Attribute key -> the value shown; an absent key shows an empty field.
    const QVariantMap &itemDictionary() const { return m_itemDictionary; }
    QVariant value(const QString &key) const { return m_itemDictionary.value(key); }
    // The rows shown for a list attribute.
    QVariantList rows(const QString &key) const { return m_itemDictionary.value(key).toList(); }
    // For each list attribute, the names the person removed from it.
    const QMap<QString, QStringList> &removeDictionary() const { return m_removeDictionary; }
    // The edit marks: the attributes the person touched, which saving writes.
    const QSet<QString> &boolDictionary() const { return m_marks; }
    bool isMarked(const QString &key) const { return m_marks.contains(key); }
    // False while the sheet is filled: list edits arriving then are not the person's.
    bool allowTableChanges() const { return m_allowTableChanges; }
    // The list row the library window shows, whose caches a save brings up to date (0 or less is the
    // library itself).
    void setSelectedListRow(int row) { m_selectedListRow = row; }

    // Forgets the items, the values, the removals and the marks.
    void clear();
    // Forgets the items, the values and the removals: Cancel writes nothing.
    void cancel();
    // Takes the items (in the order given) and shows what they share.
    void handleItems(const QList<VLItem *> &items);

    // A field's new value, which marks its attribute; a value that is nothing empties the field.
    void setValue(const QString &key, const QVariant &value);
    // Marks the attribute without changing its value (the flag controls do this).
    void mark(const QString &key);
    // A new precision for the date (any value but 1 or 2 is a full date). Only the precision is
    // marked: each item's own date stays unless the date itself is edited, so a precision chosen
    // where the items' dates differ does not clear them.
    void setDateBit(qint64 bit, const QString &dateKey);

    // The list edits of the sheets' tables. A cell of the row edited to the text: a blank text
    // removes the row (a shared name joins the removals); ignored while table changes are not allowed.
    void setObjectValue(const QString &text, qsizetype row, const QString &key);
    // A new empty row at the end.
    void addAttributeWithKey(const QString &key);
    // Removes the selected row (a shared name joins the removals) and answers the row to select
    // next, -1 for none. The list is marked even when no row was selected.
    qsizetype removeAttributeWithRow(qsizetype row, const QString &key);

    // Writes every marked attribute into every item, in the order of the library's table, then
    // stamps the items, reports them changed to the library and brings its smart lists and caches up
    // to date, with one change. Answers whether anything was written; with no mark nothing is
    // touched, nor without items (after Cancel). The items are let go either way.
    bool save();

private:
    struct ListEdit;

    static void gather(Entry &entry, const QVariant &value);
    void fill(const QList<Entry> &entries);
    void setDefaultCode(const QString &key, const QString &code);
    ListEdit listEdit(const Entry &entry) const;
    void saveItem(VLItem &item, const Entry &entry, const ListEdit &edit) const;

    VLDocument &m_document;
    QList<VLItem *> m_items;
    QVariantMap m_itemDictionary;
    QMap<QString, QStringList> m_removeDictionary;
    QSet<QString> m_marks;
    bool m_allowTableChanges = true;
    int m_selectedListRow = 0;
};
