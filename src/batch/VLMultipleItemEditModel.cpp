/*
 * Works out what the selected items share, holds the person's edits beside it and writes the
 * touched attributes back into every item. handleItems gathers each item's values into a working
 * copy of the library's attribute table, and fill turns the agreed ones into m_itemDictionary. The
 * edit methods then change that map, m_removeDictionary and m_marks. save walks the table again,
 * reduces each list's edits to a ListEdit and applies it to each item's own list, so entries the
 * items do not share survive. handleItems must come before the edits and save, because save lets
 * the items go.
 */
#include "batch/VLMultipleItemEditModel.h"

#include <QDateTime>
#include <QHash>
#include <array>
#include <optional>

#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "foundation/DateCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLValue.h"

namespace {

namespace Key = VLAttributeKey;
using Entry = VLMultipleItemEditModel::Entry;
using Type = Entry::Type;

// A date and its precision are paired by name alone: setDateBit adds this ending to the date's key
// and fill cuts it off again, so the two keys may differ in nothing else.
const QString bitFlagSuffix = QStringLiteral("BitFlag");
const QString labelTable = QStringLiteral("MultiEdit");

// The lists whose entries carry roles besides their names. The rows show names only, so these are
// merged over the item's role records: an entry that stays keeps its role, a new one has none.
struct RoleListWriter
{
    // All three members are references, so a row may name only objects that live as long as the
    // static table.
    const VLDocumentKind &kind;
    const QString &key;
    const QString &roleListKey;
};

const std::array<RoleListWriter, 3> &roleListWriters()
{
    static const std::array<RoleListWriter, 3> writers = {{
        {VLDocumentKind::book(), Key::authors, Key::authorRoleDicts},
        {VLDocumentKind::comic(), Key::artists, Key::artistRoleDicts},
        {VLDocumentKind::comic(), Key::characters, Key::characterRoleDicts},
    }};
    return writers;
}

const RoleListWriter *roleListWriter(const VLDocument &document, const QString &key)
{
    for (const RoleListWriter &writer : roleListWriters()) {
        // The key alone does not decide: artists is listed for comics only, so a library of
        // another item type gets nullptr for it and saveItem writes plain names.
        if (writer.key == key && writer.kind.itemType == document.itemType())
            return &writer;
    }
    return nullptr;
}

// The values written in the loan record: a loan ended in the same save does not get them.
bool isLoanField(const QString &key)
{
    return key == Key::lentToName || key == Key::lentToEmail || key == Key::dateLent || key == Key::dateDue;
}

// Both list types are gathered as the entries common to all items. They part in fill and listEdit,
// where one is held as rows and the other as plain texts.
bool isList(Type type)
{
    return type == Type::Array || type == Type::FlatArray;
}

bool holdsCode(const QVariant &value)
{
    return !VLValue::isNothing(value) && VLCategory::containsNonWhitespace(value.toString());
}

// The flag is stored as 1 or 0 and read back with toInt, so a row without it counts as an existing
// entry.
QVariantMap listRow(const QString &originalName, const QString &newName, bool isNew)
{
    return {{VLMultipleItemEditModel::originalNameKey, originalName}, {VLMultipleItemEditModel::newNameKey, newName},
        {VLMultipleItemEditModel::isNewKey, isNew ? 1 : 0}};
}

} // namespace

const QString VLMultipleItemEditModel::originalNameKey = QStringLiteral("originalName");
const QString VLMultipleItemEditModel::newNameKey = QStringLiteral("newName");
const QString VLMultipleItemEditModel::isNewKey = QStringLiteral("isNew");

// What one list's edits do to every item's own list: names dropped, names changed (an empty new
// name drops it too) and names appended.
struct VLMultipleItemEditModel::ListEdit
{
    QSet<QString> removed;
    QHash<QString, QString> renamed;
    QStringList added;

    // The new name of an entry that stays; nothing for one that goes.
    std::optional<QString> apply(const QString &name) const
    {
        // Removals are looked up first, so a name that was both renamed and removed goes.
        if (removed.contains(name))
            return std::nullopt;
        const auto change = renamed.constFind(name);
        if (change == renamed.cend())
            return name;
        if (change->isEmpty())
            return std::nullopt;
        return *change;
    }

    // Runs on one item's own names and keeps their order. With B removed, A renamed to D and E
    // added, the names A, B, C become D, C, E.
    QStringList merged(const QStringList &names) const
    {
        QStringList result;
        result.reserve(names.size() + added.size());
        for (const QString &name : names) {
            if (const std::optional<QString> kept = apply(name))
                result << *kept;
        }
        return result + added;
    }
};

QString VLMultipleItemEditModel::originalKey(const QString &key)
{
    return QStringLiteral("_ORIGINAL_") + key;
}

QVariant VLMultipleItemEditModel::valueForUndefinedKey(const QString &key)
{
    // A lone "_" is refused because no words would be left to look up. "_Date_Lent" looks up "Date
    // Lent".
    if (key.size() < 2 || !key.startsWith(u'_'))
        return {};
    return VLLocalizedString(key.mid(1).replace(u'_', u' '), labelTable);
}

// Only a reference is kept, so the document must outlive the model.
VLMultipleItemEditModel::VLMultipleItemEditModel(VLDocument &document)
    : m_document(document)
{
}

void VLMultipleItemEditModel::clear()
{
    cancel();
    m_marks.clear();
}

// The marks stay, yet nothing can be written afterwards: save skips every entry while there are no
// items.
void VLMultipleItemEditModel::cancel()
{
    m_items.clear();
    m_itemDictionary.clear();
    m_removeDictionary.clear();
}

void VLMultipleItemEditModel::handleItems(const QList<VLItem *> &items)
{
    // setObjectValue returns at once while this is false. Adding and removing rows do not look at
    // it.
    m_allowTableChanges = false;
    m_items = items;
    m_itemDictionary.clear();
    m_removeDictionary.clear();
    m_marks.clear();

    // A copy, because set and agrees serve as scratch values for this one gathering and must start
    // clean for each selection.
    QList<Entry> entries = m_document.multipleEditableAttributes();
    for (Entry &entry : entries) {
        entry.set.clear();
        entry.agrees = true;
        if (isList(entry.type))
            m_removeDictionary.insert(entry.key, {});
    }
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const VLItem &item = *m_items.at(index);
        for (Entry &entry : entries) {
            // An entry that has once disagreed is not looked at again, so no later item can bring
            // it back.
            if (!entry.agrees)
                continue;
            const QVariant value = item.value(entry.key);
            // The first item seeds the list and later ones only narrow it. A, B, C followed by C,
            // A leaves A, C; a third item with only D empties the set and ends the agreement. A
            // later item whose value is nothing goes to gather, which ends it too.
            if (isList(entry.type) && index > 0 && !VLValue::isNothing(value)) {
                // The entries every item has so far, in the first item's order.
                const QStringList names = value.toStringList();
                entry.set.removeIf([&names](const QVariant &name) { return !names.contains(name.toString()); });
                entry.agrees = !entry.set.isEmpty();
            } else {
                gather(entry, value);
            }
        }
    }
    fill(entries);
    m_allowTableChanges = true;
}

// Takes the first item's value of the entry, or a later item's value of a single-valued one.
void VLMultipleItemEditModel::gather(Entry &entry, const QVariant &value)
{
    switch (entry.type) {
    case Type::Object:
        if (VLValue::isNothing(value)) {
            entry.agrees = false;
        } else if (!entry.set.contains(value)) {
            // A second distinct value ends the agreement: "Poetry" twice leaves one value,
            // "Poetry" and "Drama" leave two.
            entry.set << value;
            entry.agrees = entry.set.size() < 2;
        }
        return;
    case Type::Date: {
        // Later dates are compared with the first item's and never added, so the set holds one
        // date at most and the first item's exact date and time is what fill passes on.
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            entry.agrees = false;
        else if (entry.set.isEmpty())
            entry.set << date;
        else
            entry.agrees = VLCategory::isSameDayAsDate(entry.set.first().toDateTime(), date);
        return;
    }
    case Type::Boolean:
    case Type::Rating: {
        // A missing value becomes false or 0 here instead of ending the agreement, so an unrated
        // item agrees with one rated 0.
        const QVariant normal = entry.type == Type::Boolean ? QVariant(value.toBool()) : QVariant(value.toInt());
        if (!entry.set.contains(normal))
            entry.set << normal;
        entry.agrees = entry.set.size() < 2;
        return;
    }
    case Type::Array:
    case Type::FlatArray:
        if (VLValue::isNothing(value)) {
            entry.agrees = false;
            return;
        }
        // A name that the first item lists twice is shown once.
        for (const QString &name : value.toStringList()) {
            if (!entry.set.contains(name))
                entry.set << name;
        }
        return;
    }
}

void VLMultipleItemEditModel::fill(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        // The size is tested as well because an empty selection leaves agrees true with nothing in
        // the set.
        const bool shared = entry.agrees && entry.set.size() == 1;
        switch (entry.type) {
        case Type::Object:
        case Type::Date:
            if (shared)
                m_itemDictionary.insert(entry.key, entry.set.first());
            break;
        case Type::Boolean:
            m_itemDictionary.insert(entry.key, shared ? entry.set.first() : QVariant(false));
            break;
        case Type::Rating:
            m_itemDictionary.insert(entry.key, shared ? entry.set.first() : QVariant(0));
            break;
        case Type::Array: {
            QVariantList rows;
            if (entry.agrees) {
                // Both names start out equal, which is how listEdit tells an untouched row from a
                // renamed one.
                for (const QVariant &name : entry.set)
                    rows << listRow(name.toString(), name.toString(), false);
            }
            m_itemDictionary.insert(entry.key, rows);
            break;
        }
        case Type::FlatArray: {
            QStringList names;
            if (entry.agrees) {
                for (const QVariant &name : entry.set)
                    names << name.toString();
            }
            m_itemDictionary.insert(entry.key, names);
            // The second copy is what listEdit compares the edited keywords with. It holds shared
            // names only: items with a, b and b, c show b, and taking b out leaves them a and c.
            m_itemDictionary.insert(originalKey(entry.key), names);
            break;
        }
        }
    }
    // A date is shown only with its precision and a precision only with its date: the two together
    // say what the date means.
    for (const Entry &entry : entries) {
        // This needs a second pass because a date and its precision are separate entries, and both
        // must have been filled in before either can be judged. Dates without a precision entry,
        // such as dateLent, are left alone.
        if (entry.type != Type::Object || !entry.key.endsWith(bitFlagSuffix))
            continue;
        // "dateUsedBitFlag" loses its last 7 characters and gives "dateUsed".
        const QString dateKey = entry.key.chopped(bitFlagSuffix.size());
        if (!m_itemDictionary.contains(entry.key) || !m_itemDictionary.contains(dateKey)) {
            m_itemDictionary.remove(entry.key);
            m_itemDictionary.remove(dateKey);
        }
    }
}

void VLMultipleItemEditModel::setValue(const QString &key, const QVariant &value)
{
    // The mark is set even when the value is taken out below; save then hands each item an invalid
    // QVariant for the key.
    mark(key);
    if (VLValue::isNothing(value))
        m_itemDictionary.remove(key);
    else
        m_itemDictionary.insert(key, value);
}

void VLMultipleItemEditModel::mark(const QString &key)
{
    m_marks.insert(key);
}

void VLMultipleItemEditModel::setDateBit(qint64 bit, const QString &dateKey)
{
    const QString precisionKey = dateKey + bitFlagSuffix;
    mark(precisionKey);
    m_itemDictionary.insert(precisionKey, bit == 1 || bit == 2 ? bit : 0);
}

void VLMultipleItemEditModel::setObjectValue(const QString &text, qsizetype row, const QString &key)
{
    if (!m_allowTableChanges)
        return;
    QVariantList list = rows(key);
    // A row that does not exist is ignored without marking the list.
    if (row < 0 || row >= list.size() || list.at(row).typeId() != QMetaType::QVariantMap)
        return;
    QVariantMap entry = list.at(row).toMap();
    // Unchanged text leaves the rows as they are but still marks the list. A new row left empty
    // therefore stays, and listEdit passes over it.
    if (text != entry.value(newNameKey).toString()) {
        if (VLCategory::containsNonWhitespace(text)) {
            entry.insert(newNameKey, text);
            list[row] = entry;
        } else {
            // The items still hold the original name, so that is the one recorded: "Ann" renamed
            // to "Anna" and then blanked records "Ann". A new row is in no item and needs no
            // record.
            if (entry.value(isNewKey).toInt() == 0)
                m_removeDictionary[key] << entry.value(originalNameKey).toString();
            list.removeAt(row);
        }
        // rows() gave a copy, so the changed list has to be put back.
        m_itemDictionary.insert(key, list);
    }
    mark(key);
}

void VLMultipleItemEditModel::addAttributeWithKey(const QString &key)
{
    QVariantList list = rows(key);
    list << listRow(QStringLiteral(""), QStringLiteral(""), true);
    m_itemDictionary.insert(key, list);
    mark(key);
}

qsizetype VLMultipleItemEditModel::removeAttributeWithRow(qsizetype row, const QString &key)
{
    mark(key);
    QVariantList list = rows(key);
    if (row < 0 || row >= list.size())
        return -1;
    const QVariantMap entry = list.at(row).toMap();
    if (entry.value(isNewKey).toInt() == 0)
        m_removeDictionary[key] << entry.value(originalNameKey).toString();
    list.removeAt(row);
    m_itemDictionary.insert(key, list);
    // The row that followed moves up into the same index. Of three rows, removing row 1 answers 1,
    // and removing row 2 answers -1.
    return row < list.size() ? row : -1;
}

void VLMultipleItemEditModel::setDefaultCode(const QString &key, const QString &code)
{
    // An emptied code field is saved as the default code instead of a blank. Unmarked fields are
    // left alone, as they will not be written.
    if (isMarked(key) && !holdsCode(m_itemDictionary.value(key)))
        m_itemDictionary.insert(key, code);
}

bool VLMultipleItemEditModel::save()
{
    setDefaultCode(Key::locale, VLDocument::defaultLocaleCode());
    setDefaultCode(Key::priceLocale, VLDocument::defaultCurrencyCode());
    setDefaultCode(Key::pricePaidLocale, VLDocument::defaultCurrencyCode());
    // A date of use implies that the item was used. setValue also marks the flag, and this must
    // happen before the loop below reads the marks.
    if (isMarked(Key::dateUsed) && m_itemDictionary.value(Key::dateUsed).toDateTime().isValid())
        setValue(Key::usedFlag, true);
    // The mark matters: an unmarked flag may be false merely because the items differ, and that
    // ends no loan.
    const bool endsLoans = isMarked(Key::lentOutFlag) && !m_itemDictionary.value(Key::lentOutFlag).toBool();

    bool written = false;
    for (const Entry &entry : m_document.multipleEditableAttributes()) {
        if (m_items.isEmpty() || !isMarked(entry.key) || (endsLoans && isLoanField(entry.key)))
            continue;
        written = true;
        // Worked out once per attribute from the sheet's state, then applied to each item's own
        // list.
        const ListEdit edit = listEdit(entry);
        for (VLItem *item : std::as_const(m_items))
            saveItem(*item, entry, edit);
    }
    if (written) {
        // One time is taken for the whole save, so all the items get the same modification date.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (VLItem *item : std::as_const(m_items)) {
            item->setValue(Key::dateModified, now);
            m_document.updateOid(item->oid());
        }
        // The lists and caches are refreshed once, after every item has its new values and date.
        m_document.updateSmartListsWithItems(m_items);
        m_document.updateMainCaches();
        m_document.updateSubCaches(m_selectedListRow);
        m_document.updateChangeCount();
    }
    // With the items gone a second save writes nothing until handleItems is called again.
    m_items.clear();
    return written;
}

VLMultipleItemEditModel::ListEdit VLMultipleItemEditModel::listEdit(const Entry &entry) const
{
    ListEdit edit;
    const QString &key = entry.key;
    const QVariant value = m_itemDictionary.value(key);
    if (entry.type == Type::FlatArray) {
        // The keywords field holds plain texts: what it lost since the filling goes, what it gained
        // is appended.
        const QStringList before = m_itemDictionary.value(originalKey(key)).toStringList();
        // With a, b before and b, c, c after, a is removed and c is added once.
        const QStringList after = value.toStringList();
        for (const QString &name : before) {
            if (!after.contains(name))
                edit.removed.insert(name);
        }
        for (const QString &name : after) {
            if (!before.contains(name) && VLCategory::containsNonWhitespace(name) && !edit.added.contains(name))
                edit.added << name;
        }
        return edit;
    }
    if (entry.type != Type::Array)
        return edit;
    // Removed rows are no longer among the rows below, so their names can come only from this
    // record.
    const QStringList removed = m_removeDictionary.value(key);
    edit.removed = QSet<QString>(removed.cbegin(), removed.cend());
    for (const QVariant &rowValue : value.toList()) {
        const QVariantMap row = rowValue.toMap();
        const QVariant newName = row.value(newNameKey);
        if (row.value(isNewKey).toInt() != 0) {
            // A new row that never got a name is dropped; other new names are trimmed before they
            // are added.
            if (holdsCode(newName))
                edit.added << VLCategory::stringByTrimmingWhitespace(newName.toString());
            continue;
        }
        const QVariant originalName = row.value(originalNameKey);
        if (!VLValue::isNothing(originalName) && !VLValue::isNothing(newName) && originalName != newName)
            edit.renamed.insert(originalName.toString(), newName.toString());
    }
    return edit;
}

void VLMultipleItemEditModel::saveItem(VLItem &item, const Entry &entry, const ListEdit &edit) const
{
    switch (entry.type) {
    case Type::Object:
    case Type::Date:
    case Type::Boolean:
    case Type::Rating:
        item.setValue(entry.key, m_itemDictionary.value(entry.key));
        break;
    case Type::Array:
        if (const RoleListWriter *writer = roleListWriter(m_document, entry.key)) {
            QVariantList records;
            // The item's own records are changed in place of the shown rows, so the other fields
            // of a record stay: Ann with the role Editor, renamed to Anna, is still Editor.
            for (const QVariant &record : item.roleList(writer->roleListKey)) {
                QVariantMap kept = record.toMap();
                if (const std::optional<QString> name = edit.apply(kept.value(QStringLiteral("name")).toString())) {
                    kept.insert(QStringLiteral("name"), *name);
                    records << kept;
                }
            }
            for (const QString &name : edit.added)
                records << QVariantMap {{QStringLiteral("name"), name}, {QStringLiteral("role"), QStringLiteral("")}};
            item.setList(writer->roleListKey, records);
            // The refresh belonging to this list runs after setList so that it works from the new
            // records.
            for (const VLItem::ListRow &row : item.kindTable().lists) {
                if (row.key == writer->roleListKey && row.refresh)
                    row.refresh(item);
            }
        } else {
            // Starts from the item's own names, not the shown rows, so names that only this item
            // has are kept.
            item.setValue(entry.key, edit.merged(item.value(entry.key).toStringList()));
        }
        break;
    case Type::FlatArray:
        item.setValue(entry.key, edit.merged(item.value(entry.key).toStringList()));
        break;
    }
    // Runs for each attribute written, whatever its key: saving three attributes calls it three
    // times per item.
    item.updateOverdueStatus();
}
