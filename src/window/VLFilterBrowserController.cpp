/*
 * Answers a browser's questions about its rows and turns the chosen row into the oids the window
 * shows. The row selected in column 0 picks a filter entry, and that entry decides how column 1 is
 * counted, drawn and matched. Counts and values come from the document's value cache for the
 * selected sidebar row. A choice runs through itemBrowserChanged(), which asks the value index for
 * the matching oids and hands them to the window. Cell drawing and choosing must map rows to
 * values in the same way.
 */
#include "window/VLFilterBrowserController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"
#include "foundation/VLFont.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLNamedImages.h"
#include "window/VLLibraryWindowContext.h"

namespace {

constexpr int titleFieldHeight = 20;
const QSize ratingPictureSize(80, 16);

QString noneTitle()
{
    return VLLocalizedString(QStringLiteral("<none>"));
}

QString valueText(const QVariant &value)
{
    return value.toString();
}

} // namespace

// The view belongs to the parent, and the label and browser to the view, so Qt deletes them with
// it.
VLFilterBrowserController::VLFilterBrowserController(VLLibraryWindowContext &window, QWidget *parent)
    : m_window(window)
    , m_view(new QWidget(parent))
    , m_titleField(new QLabel(m_view))
    , m_browser(new VLBrowser(m_view))
{
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleField->setAlignment(Qt::AlignCenter);
    m_titleField->setFixedHeight(titleFieldHeight);
    m_titleField->setFont(VLFont::systemFontOfSize(11));
    layout->addWidget(m_titleField);
    layout->addWidget(m_browser, 1);
    m_browser->setFocusPolicy(Qt::StrongFocus);
    m_browser->setDelegate(this);
    // The browser is also the context object, so the connection ends when the browser is
    // destroyed.
    QObject::connect(m_browser, &VLBrowser::action, m_browser, [this] { itemBrowserChanged(m_browser); });
}

QString VLFilterBrowserController::selectedTitle() const
{
    // The row is checked against the current keys, because the selection may be missing or point
    // past the end of a list that has become shorter.
    const int row = m_browser->selectedRowInColumn(0);
    const QStringList titles = m_window.document().filterKeys();
    return row >= 0 && row < titles.size() ? titles.at(row) : QString();
}

// Null while the document has no filter tables. Callers take null as nothing chosen in column 0
// and leave column 1 empty.
const VLFilterEntry *VLFilterBrowserController::selectedEntry() const
{
    const VLDocumentFilters *filters = m_window.document().filterTables();
    return filters ? filters->entry(selectedTitle()) : nullptr;
}

int VLFilterBrowserController::numberOfRowsInColumn(VLBrowser *, int column)
{
    if (column == 0)
        return int(m_window.document().filterKeys().size());
    const VLFilterEntry *entry = selectedEntry();
    if (!entry)
        return 0;
    // A truth value has the fixed rows Yes and No, whatever the cache holds.
    if (entry->type == VLValueType::Boolean)
        return 2;
    // One row is added for items without a value unless the entry prohibits it: 5 cached values
    // give 6 rows, or 5 with prohibitNone.
    const qsizetype values = m_window.document().cacheForRow(m_window.selectedListRow()).valueCount(entry->key);
    return int(values + (entry->prohibitNone ? 0 : 1));
}

VLBrowserCellContents VLFilterBrowserController::contentsOfCell(VLBrowser *, int column, int row)
{
    VLBrowserCellContents cell;
    if (column == 0) {
        // value() answers an empty title for a row out of range, where at() would fail.
        cell.title = m_window.document().filterKeys().value(row);
        return cell;
    }
    const VLFilterEntry *entry = selectedEntry();
    if (!entry)
        return cell;
    const VLDocumentValueCache &cache = m_window.document().cacheForRow(m_window.selectedListRow());
    cell.isLeaf = true;
    const VLList *list = m_window.selectedList();
    // The total is the size of the whole list and the amount below is the part having the value,
    // so 3 of 12 items gives amount 3 and total 12.
    cell.total = list ? quint64(list->itemOids().size()) : 0;
    if (entry->type == VLValueType::Boolean) {
        cell.title = VLLocalizedString(row == 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
        cell.amount = quint64(cache.count(entry->key, row == 0 ? VLDocumentValueCache::yes : VLDocumentValueCache::no));
        return cell;
    }
    // The none row comes first and shifts the values down by one: row 0 gives -1 and means none,
    // row 3 gives value 2. With prohibitNone, row 3 is value 3. itemBrowserChanged() must use the
    // same shift.
    const int index = entry->prohibitNone ? row : row - 1;
    if (index < 0) {
        cell.title = noneTitle();
        cell.amount = quint64(cache.count(entry->key, VLDocumentValueCache::emptyTag));
        return cell;
    }
    const QVariant value = cache.valueAt(entry->key, index);
    cell.title = valueText(value);
    cell.amount = quint64(cache.count(entry->key, value));
    if (entry->type == VLValueType::Rating) {
        // The rating's picture stands for its number.
        cell.picture = VLNamedImages::image(cell.title, ratingPictureSize);
        // Without a picture the number stays as the title, so the row is not blank.
        if (!cell.picture.isNull())
            cell.title.clear();
    }
    return cell;
}

QString VLFilterBrowserController::titleOfColumn(VLBrowser *, int column)
{
    return column == 0 ? VLLocalizedString(QStringLiteral("Attributes")) : selectedTitle();
}

QVariantMap VLFilterBrowserController::filterDictionary()
{
    QVariantMap dictionary;
    if (const VLDocumentFilters *filters = m_window.document().filterTables()) {
        // Each attribute becomes a nested map holding its type word under "type".
        for (auto entry = filters->entries().cbegin(); entry != filters->entries().cend(); ++entry)
            dictionary.insert(entry.key(), QVariantMap {{QStringLiteral("type"), VLValueTypeWord::word(entry->type)}});
    }
    return dictionary;
}

std::optional<VLBrowserCounts> VLFilterBrowserController::filterCountDictionary()
{
    const QVariantMap counts = m_window.document().filterCountDictionary(selectedTitle(), m_window.selectedListRow());
    // An empty map from the document becomes no answer at all, which differs from counts that are
    // all zero.
    if (counts.isEmpty())
        return std::nullopt;
    VLBrowserCounts result;
    for (const QVariant &count : counts.value(QStringLiteral("array")).toList())
        result.counts.push_back(count.toLongLong());
    result.max = counts.value(QStringLiteral("max")).toLongLong();
    result.type = counts.value(QStringLiteral("type")).toString();
    return result;
}

// States the rule for a single item. VLFilterValueIndex::build() sorts items into groups by the
// same rule, so a change here has to be made there too.
bool VLFilterBrowserController::itemMatches(
    const VLItem &item, const VLFilterEntry &entry, const QString &value, bool noneValue)
{
    const QVariant held = item.value(entry.filteredKey());
    switch (entry.type) {
    case VLValueType::Boolean:
        // A missing value reads as false and so matches No. noneValue plays no part for truth
        // values.
        return (value == VLLocalizedString(QStringLiteral("Yes"))) == held.toBool();
    case VLValueType::Rating:
    case VLValueType::Integer:
        // Only a missing number counts as none; a stored 0 is a value with the text "0".
        if (noneValue)
            return !held.isValid() || held.isNull();
        return held.isValid() && !held.isNull() && valueText(held) == value;
    default:
        break;
    }
    if (entry.toMany) {
        // An attribute with several names matches when one of them is the value, so an item can
        // match several rows.
        const QStringList names = held.toStringList();
        return noneValue ? names.isEmpty() : names.contains(value);
    }
    const QString text = held.toString();
    return noneValue ? text.isEmpty() : text == value;
}

// Works out the oids for the chosen row, then gives them to the window. Without an attribute or a
// value row the list stays empty and is still handed over, which takes away the former result.
void VLFilterBrowserController::itemBrowserChanged(VLBrowser *browser)
{
    if (browser != m_browser)
        return;
    const VLFilterEntry *entry = selectedEntry();
    const int row = browser->selectedRowInColumn(1);
    QStringList oids;
    if (entry && row >= 0) {
        // The value is read by its row rather than by its title: a rating's row shows a picture.
        QString value;
        bool noneValue = false;
        if (entry->type == VLValueType::Boolean) {
            // The same localized word is compared in the value index, so both sides must use the
            // same key.
            value = VLLocalizedString(row == 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
        } else {
            const int index = entry->prohibitNone ? row : row - 1;
            noneValue = index < 0;
            if (!noneValue)
                value = valueText(
                    m_window.document().cacheForRow(m_window.selectedListRow()).valueAt(entry->key, index));
        }
        VLManagedObjectContext *context = m_window.document().managedObjectContext();
        // The objects of the item entity are fetched once for the whole lookup. Without a context
        // the hash is empty and no oid is found.
        const QHash<QString, VLManagedObject *> items = context
            ? context->oidObjectDictionary().value(m_window.document().itemEntityName())
            : QHash<QString, VLManagedObject *>();
        const VLList *list = m_window.selectedList();
        // The generation lets the index notice changed value caches and regroup. The lookup gives
        // null for an unknown oid or an object that is no VLItem, and the index skips it.
        oids = m_valueIndex.matching(list ? list->itemOids() : QStringList(), *entry,
            m_window.document().valueCachesGeneration(), value, noneValue,
            [&items](const QString &oid) { return dynamic_cast<const VLItem *>(items.value(oid)); });
    }
    m_window.setSubItemOids(oids);
    // The selected rows belonged to the former result and could now stand for other items.
    m_window.filteredItemsTableView()->clearSelection();
    // The title counts the chosen attribute's values, which entering the filter view counts anyway.
    if (m_window.isFilterViewShown())
        updateTitle();
    m_browser->update();
}

void VLFilterBrowserController::updateTitle()
{
    m_titleField->setText(m_browser->displayTitle());
}

// This and the next three methods report the key as handled whatever the window did with it.
bool VLFilterBrowserController::tabFromView(QWidget *view)
{
    m_window.tabFromView(view);
    return true;
}

bool VLFilterBrowserController::moveInDirection(const QString &direction, QWidget *view)
{
    m_window.moveInDirection(direction, view);
    return true;
}

bool VLFilterBrowserController::arrowFromView(QWidget *view, Qt::Key arrow)
{
    m_window.arrowFromView(view, arrow);
    return true;
}

bool VLFilterBrowserController::processTypeAheadString(const QString &text, QObject *view)
{
    m_window.processTypeAheadString(text, view);
    return true;
}
