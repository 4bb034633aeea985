/*
 * Turns the library window's key commands into divider moves, focus changes, an edit request and
 * type-ahead selection. The view in use, the displayed oids and the current table are asked of the
 * context on each call, while divider limits, sort keys and the edit go through the owner. Typed
 * text enters at processTypeAheadString, which picks a search by the view it came from; the item
 * table search reads its row texts through typeAheadObjectValue. When nothing sorts at or after
 * the text, the searches settle on the last candidate.
 */
#include "window/VLLibraryKeys.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentSortKeys.h"
#include "document/VLDocumentValueCache.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLDocumentResponder.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemSorter.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryKeysOwner.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLTagController.h"

namespace {

// How far one Ctrl-arrow moves a divider.
constexpr int dividerStep = 10;

// Null is a valid argument and answers false, so callers may pass a missing tag type chooser or a
// target they left empty.
bool acceptsFocus(const QWidget *view)
{
    return view && view->isEnabled() && view->focusPolicy() != Qt::NoFocus;
}

// Whether the candidate sorts at or after the typed text, ignoring case, in the user's language.
bool isAtOrAfter(const QString &typed, const QString &candidate)
{
    // The typed text is the left operand, so "m" against "Moby" compares negative and counts as
    // reached.
    return VLCategory::localizedCaseInsensitiveCompare(typed, candidate) <= 0;
}

// The first candidate at or after the typed text; the last one when none is.
int firstAtOrAfter(const QString &typed, const QStringList &candidates)
{
    // The candidates must already be in ascending order, because the scan stops at the first hit.
    // With Art, Music, Travel, typing "b" gives 1 and typing "z" gives 2.
    for (int index = 0; index < candidates.size(); ++index) {
        if (isAtOrAfter(typed, candidates.at(index)))
            return index;
    }
    // An empty list gives -1 here.
    return int(candidates.size()) - 1;
}

// A value as type-ahead reads it: texts as they are, lists joined by a space, anything else by its
// text form; nothing is the empty text.
QString typeAheadText(const QVariant &value, bool toMany)
{
    // A to-many value holding Ann and Bo reads as "Ann Bo", so matching starts with the first
    // element.
    if (toMany && value.canConvert<QVariantList>()) {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts.append(element.toString());
        return parts.join(QLatin1Char(' '));
    }
    return value.isValid() ? value.toString() : QString();
}

} // namespace

VLLibraryKeys::VLLibraryKeys(
    VLLibraryWindowContext &context, VLLibraryKeysOwner &owner, QWidget &window, const Views &views)
    : m_context(context)
    , m_owner(owner)
    , m_views(views)
    , m_documentResponder(new VLDocumentResponder(context, window))
{
    // The tag controller may be absent, here and in tagTypeChooser(); the filter browser is used
    // without a check and must be set.
    if (m_views.tagController)
        m_views.tagController->setKeyboardHandOff(m_documentResponder);
}

QWidget *VLLibraryKeys::tagTypeChooser() const
{
    // The result can be null, so code that compares a view with it has to reject a null view
    // first, or the two nulls would match.
    return m_views.tagController ? m_views.tagController->tagMatrix() : nullptr;
}

// --- Dividers ------------------------------------------------------------------------------------------

void VLLibraryKeys::arrowFromView(Qt::Key arrow)
{
    // Each direction is clamped only at the limit it moves towards: at width 195 with a maximum of
    // 200, Right asks for 200, not 205.
    if (arrow == Qt::Key_Right || arrow == Qt::Key_Left) {
        const int width = m_views.sidebarPane->width();
        const double wanted = arrow == Qt::Key_Right
            ? std::min(m_owner.maximumLeftFrameWidth(), double(width + dividerStep))
            : std::max(m_owner.minimumLeftFrameWidth(), double(width - dividerStep));
        m_owner.setVerticalSplitViewWidth(wanted);
        m_owner.splitViewDidResizeSubviews();
        return;
    }
    // The horizontal divider belongs to the browse view, so Up and Down do nothing while the list
    // view is shown.
    if ((arrow != Qt::Key_Down && arrow != Qt::Key_Up) || m_context.isListViewShown())
        return;
    const int height = m_views.browsePane->height();
    const double wanted = arrow == Qt::Key_Down
        ? std::min(m_owner.maximumTopFrameHeight(), double(height + dividerStep))
        : std::max(m_owner.minimumTopFrameHeight(), double(height - dividerStep));
    // Both sizes are set together and keep their sum, so only the divider moves. From 200 and 300,
    // Down gives 210 and 290, limits permitting.
    const QList<int> sizes = m_views.browseSplitView->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int top = int(wanted);
    m_views.browseSplitView->setSizes({top, std::max(0, total - top)});
}

// --- Focus between the panes -----------------------------------------------------------------------

void VLLibraryKeys::focusTable(VLColoredRowTableView *table)
{
    // Leaving before the selection is touched keeps the selected rows of a table that cannot take
    // the focus.
    if (!acceptsFocus(table))
        return;
    // Arriving by keyboard replaces the old selection with the first row; an empty table still
    // receives the focus.
    if (table->model()->rowCount() > 0) {
        table->clearSelection();
        table->selectRow(0);
    }
    table->setFocus(Qt::OtherFocusReason);
}

void VLLibraryKeys::moveInDirection(const QString &direction, QWidget *view)
{
    if (!view)
        return;
    VLBrowser *browser = m_views.filterBrowser->itemBrowser();
    // Right acts only from the sidebar. The list view leads to its table, the browse view to the
    // filter browser or, without the filter view, to the tag type chooser.
    if (direction == QLatin1String("right") && view == m_views.sidebar) {
        if (m_context.isListViewShown()) {
            focusTable(m_views.itemsTable);
            return;
        }
        QWidget *target = m_context.isFilterViewShown() ? static_cast<QWidget *>(browser) : tagTypeChooser();
        if (acceptsFocus(target))
            target->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Left leads back to the sidebar from either item table, the browser or the chooser, and
    // leaves the sidebar's selection alone.
    const bool itemSide = view == m_views.itemsTable || view == m_views.filteredItemsTable || view == browser
        || view == tagTypeChooser();
    if (direction == QLatin1String("left") && itemSide && acceptsFocus(m_views.sidebar))
        m_views.sidebar->setFocus(Qt::OtherFocusReason);
}

void VLLibraryKeys::tabFromView(QWidget *view)
{
    if (!view)
        return;
    VLBrowser *browser = m_views.filterBrowser->itemBrowser();
    // Tab goes back and forth between the filtered items and the pane they depend on. In the list
    // view the target is null, which acceptsFocus refuses, so the focus stays.
    if (view == m_views.filteredItemsTable) {
        QWidget *target = m_context.isListViewShown() ? nullptr
            : m_context.isFilterViewShown()           ? static_cast<QWidget *>(browser)
                                                      : tagTypeChooser();
        if (acceptsFocus(target))
            target->setFocus(Qt::TabFocusReason);
        return;
    }
    // The row count is tested here because focusTable would focus an empty table too.
    if ((view == browser || view == tagTypeChooser()) && m_views.filteredItemsTable->model()->rowCount() > 0)
        focusTable(m_views.filteredItemsTable);
}

void VLLibraryKeys::editSelectedRowInTableView(const QWidget *tableView)
{
    // The edit works on the current table's selection, so a request from another view must not
    // start it. The null test keeps a missing view from matching a missing current table.
    if (tableView && tableView == m_context.currentItemsTableView())
        m_owner.editItem();
}

// --- Type-ahead ------------------------------------------------------------------------------------------

QString VLLibraryKeys::typeAheadObjectValue(const QString &columnIdentifier, int row) const
{
    // The row indexes the displayed oids, so the table has to show them in that same order. A row
    // out of range or an oid without an item reads as empty text.
    const QStringList &oids = m_context.displayedOids();
    if (row < 0 || row >= oids.size())
        return {};
    VLDocument &document = m_context.document();
    const VLItem *item = document.itemForOid(oids.at(row));
    if (!item)
        return {};
    const VLDocumentSortKeys *keys = document.sortKeyTables();
    // Without key tables the iterator is only a placeholder; the test below checks the tables
    // first, so it is never compared.
    const auto rule
        = keys ? keys->typeAheadRules().constFind(columnIdentifier) : QMap<QString, VLTypeAheadRule>::const_iterator();
    // A column without a rule uses its own identifier as the value key.
    if (!keys || rule == keys->typeAheadRules().cend())
        return typeAheadText(item->value(columnIdentifier), false);
    if (rule->type == VLValueType::Image)
        return {};
    // The localized word is matched, not the stored value; an item with no value converts to false
    // and reads as No.
    if (rule->type == VLValueType::Boolean)
        return VLLocalizedString(item->value(rule->key).toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
    return typeAheadText(item->value(rule->key), rule->toMany);
}

void VLLibraryKeys::processTypeAheadString(const QString &typed, QObject *view)
{
    if (typed.isEmpty() || !view)
        return;
    // Only the current item table takes type-ahead; text from the other one falls through all
    // three branches.
    VLColoredRowTableView *current = m_context.currentItemsTableView();
    if (view == m_views.sidebar)
        typeAheadInSidebar(typed);
    else if (view == current)
        typeAheadInItemTable(typed, current);
    else if (view == m_views.filterBrowser->itemBrowser())
        typeAheadInBrowser(typed);
}

void VLLibraryKeys::typeAheadInSidebar(const QString &typed)
{
    const QList<VLList *> lists = m_context.document().itemLists();
    if (lists.isEmpty())
        return;
    const QString library = VLLocalizedString(QStringLiteral("Library"));
    // The positions in this list are the sidebar's rows: the library at 0, then the lists in
    // document order.
    QStringList names {library};
    for (const VLList *list : lists)
        names.append(list->value(VLList::nameKey).toString());
    // Matching needs sorted names but the sidebar keeps its own order, so a sorted copy is
    // searched and the name found is mapped back to its row.
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &left, const QString &right) {
        return VLCategory::localizedCaseInsensitiveCompare(left, right) < 0;
    });
    const QString &name = sorted.at(firstAtOrAfter(typed, sorted));
    // With Library, Wishlist, Art, typing "w" finds Wishlist, last in the sorted copy, and selects
    // row 1. Lists sharing a name lead to the uppermost.
    const int row = name == library ? 0 : int(names.indexOf(name));
    m_views.sidebar->selectRow(row);
    m_views.sidebar->scrollTo(m_views.sidebar->model()->index(row, 0));
}

void VLLibraryKeys::typeAheadInItemTable(const QString &typed, VLColoredRowTableView *table)
{
    const QList<VLSortKey> &sortKeys = m_owner.currentSortedColumnDictArray();
    const QStringList &oids = m_context.displayedOids();
    if (sortKeys.isEmpty() || oids.isEmpty())
        return;
    // Only the first sort key orders the whole table, so matching follows that column alone.
    const VLSortKey &key = sortKeys.first();
    const VLDocumentSortKeys *sortKeyTables = m_context.document().sortKeyTables();
    const QString identifier
        = sortKeyTables ? sortKeyTables->columnForSortKey(key.columnIdentifier) : key.columnIdentifier;
    // The sorting column may have been hidden since: then there is nothing to match against.
    const int column = m_context.modelOfTable(table)->columnForIdentifier(identifier);
    if (column < 0 || table->horizontalHeader()->isSectionHidden(column))
        return;
    const int rows = int(oids.size());
    // The last row stands if the walk ends without a match.
    int found = rows - 1;
    for (int row = 0; row < rows; ++row) {
        // Ascending C, M, T with "p" stops at T. Descending T, M, C with "p" passes T, meets M,
        // which sorts before "p", and goes back to T; "m" stops at M itself.
        const int order = VLCategory::localizedCaseInsensitiveCompare(typed, typeAheadObjectValue(identifier, row));
        if (key.ascending && order <= 0) {
            found = row;
            break;
        }
        if (!key.ascending && order == 0) {
            found = row;
            break;
        }
        // Descending: the first row that sorts before the text ends the walk at the row above it.
        if (!key.ascending && order > 0) {
            // Text that sorts after even the first row would give -1, so the row is held at 0.
            found = std::max(0, row - 1);
            break;
        }
    }
    table->clearSelection();
    table->selectRow(found);
    table->scrollTo(table->model()->index(found, 0));
}

void VLLibraryKeys::typeAheadInBrowser(const QString &typed)
{
    VLDocument &document = m_context.document();
    VLBrowser *browser = m_views.filterBrowser->itemBrowser();
    const int column = browser->selectedColumn();
    if (column == 0) {
        browser->selectRow(firstAtOrAfter(typed, document.filterKeys()), 0);
        return;
    }
    // Beyond the filter keys in column 0, only the values in column 1 can be searched.
    if (column != 1)
        return;
    const QString title = browser->path().split(VLBrowser::pathSeparator).value(1);
    const VLDocumentFilters *filters = document.filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(title) : nullptr;
    // Missing filter tables and an unknown title both end here.
    if (!entry)
        return;
    int row = 0;
    if (entry->type == VLValueType::Boolean) {
        // Yes or No by the first letter alone.
        const QString first = typed.left(1).toLower();
        const QStringList answers {VLLocalizedString(QStringLiteral("Yes")), VLLocalizedString(QStringLiteral("No"))};
        // The last answer, No, stands when neither begins with the letter: "yet" gives row 0, "x"
        // gives row 1 with the English words.
        row = int(answers.size()) - 1;
        for (int index = 0; index < answers.size(); ++index) {
            if (answers.at(index).toLower().startsWith(first)) {
                row = index;
                break;
            }
        }
    } else {
        // Sidebar row 0 is the library and uses the whole cache; from row 1 on a list is selected,
        // and the sub-cache is searched.
        const QVariantMap caches
            = m_context.selectedListRow() >= 1 ? document.subCacheDictionary() : document.cacheDictionary();
        if (!caches.contains(entry->key))
            return;
        QStringList candidates;
        for (const QVariant &value : caches.value(entry->key).toList())
            candidates.append(typeAheadText(value, false));
        // This keeps the -1 that firstAtOrAfter gives for an empty list out of the row sum.
        if (candidates.isEmpty())
            return;
        // Unless the entry prohibits it, a row for "none" precedes the values and shifts them by
        // one. With Ann and Bob, "b" finds index 1, which is row 2, or row 1 without that extra
        // row.
        row = firstAtOrAfter(typed, candidates) + (entry->prohibitNone ? 0 : 1);
    }
    browser->selectRow(row, 1);
    // The controller is told after the row is selected, so it finds the new selection in place.
    m_views.filterBrowser->itemBrowserChanged(browser);
}
