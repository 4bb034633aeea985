// The library window's keyboard: dividers, focus between the panes, Tab, Return and type-ahead.

#include "window/VLLibraryWindow.h"
#include "window/VLTagController.h"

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
#include "widgets/VLTabView.h"
#include "window/VLDocumentResponder.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemTableModel.h"
#include "window/VLListTableViewController.h"

namespace {

// How far one Ctrl-arrow moves a divider.
constexpr int dividerStep = 10;

bool acceptsFocus(const QWidget *view)
{
    return view && view->isEnabled() && view->focusPolicy() != Qt::NoFocus;
}

// Whether the candidate sorts at or after the typed text, ignoring case, in the user's language.
bool isAtOrAfter(const QString &typed, const QString &candidate)
{
    return VLCategory::localizedCaseInsensitiveCompare(typed, candidate) <= 0;
}

// The first candidate at or after the typed text; the last one when none is.
int firstAtOrAfter(const QString &typed, const QStringList &candidates)
{
    for (int index = 0; index < candidates.size(); ++index) {
        if (isAtOrAfter(typed, candidates.at(index)))
            return index;
    }
    return int(candidates.size()) - 1;
}

// A value as type-ahead reads it: texts as they are, lists joined by a space, anything else by its
// text form; nothing is the empty text.
QString typeAheadText(const QVariant &value, bool toMany)
{
    if (toMany && value.canConvert<QVariantList>()) {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts.append(element.toString());
        return parts.join(QLatin1Char(' '));
    }
    return value.isValid() ? value.toString() : QString();
}

} // namespace

void VLLibraryWindow::setUpKeyboard()
{
    m_documentResponder = new VLDocumentResponder(*this, *this);
    if (m_tagController)
        m_tagController->setKeyboardHandOff(m_documentResponder);
}

QWidget *VLLibraryWindow::tagTypeChooser() const
{
    return m_tagController ? m_tagController->tagMatrix() : nullptr;
}

// --- Dividers ------------------------------------------------------------------------------------------

void VLLibraryWindow::arrowFromView(QWidget *view, Qt::Key arrow)
{
    Q_UNUSED(view);
    if (arrow == Qt::Key_Right || arrow == Qt::Key_Left) {
        const int width = m_verticalSplitSubViewLeft->width();
        const double wanted = arrow == Qt::Key_Right ? std::min(maximumLeftFrameWidth(), double(width + dividerStep))
                                                     : std::max(minimumLeftFrameWidth(), double(width - dividerStep));
        setVerticalSplitViewWidth(wanted);
        splitViewDidResizeSubviews();
        return;
    }
    if ((arrow != Qt::Key_Down && arrow != Qt::Key_Up) || isListViewShown())
        return;
    const int height = m_horizontalSplitSubViewTop->height();
    const double wanted = arrow == Qt::Key_Down ? std::min(maximumTopFrameHeight(), double(height + dividerStep))
                                                : std::max(minimumTopFrameHeight(), double(height - dividerStep));
    const QList<int> sizes = m_horizontalSplitView->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int top = int(wanted);
    m_horizontalSplitView->setSizes({top, std::max(0, total - top)});
}

void VLLibraryWindow::arrowFromView(VLTableView *tableView, Qt::Key arrow)
{
    arrowFromView(static_cast<QWidget *>(tableView), arrow);
}

// --- Focus between the panes -----------------------------------------------------------------------

void VLLibraryWindow::focusTable(VLColoredRowTableView *table)
{
    if (!acceptsFocus(table))
        return;
    if (table->model()->rowCount() > 0) {
        table->clearSelection();
        table->selectRow(0);
    }
    table->setFocus(Qt::OtherFocusReason);
}

void VLLibraryWindow::moveInDirection(const QString &direction, QWidget *view)
{
    if (!view)
        return;
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    if (direction == QLatin1String("right") && view == m_itemListsTableView) {
        QWidget *target = nullptr;
        switch (viewMode()) {
        case ListViewMode:
            focusTable(m_itemsTableView);
            return;
        case FilterViewMode:
            target = browser;
            break;
        case TagViewMode:
            target = tagTypeChooser();
            break;
        }
        if (acceptsFocus(target))
            target->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool itemSide
        = view == m_itemsTableView || view == m_filteredItemsTableView || view == browser || view == tagTypeChooser();
    if (direction == QLatin1String("left") && itemSide && acceptsFocus(m_itemListsTableView))
        m_itemListsTableView->setFocus(Qt::OtherFocusReason);
}

void VLLibraryWindow::moveInDirection(const QString &direction, VLTableView *tableView)
{
    moveInDirection(direction, static_cast<QWidget *>(tableView));
}

void VLLibraryWindow::tabFromView(QWidget *view)
{
    if (!view)
        return;
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    if (view == m_filteredItemsTableView) {
        QWidget *target = viewMode() == FilterViewMode ? browser
            : viewMode() == TagViewMode                ? tagTypeChooser()
                                                       : nullptr;
        if (acceptsFocus(target))
            target->setFocus(Qt::TabFocusReason);
        return;
    }
    if ((view == browser || view == tagTypeChooser()) && m_filteredItemsModel->rowCount() > 0)
        focusTable(m_filteredItemsTableView);
}

void VLLibraryWindow::tabFromView(VLTableView *tableView)
{
    tabFromView(static_cast<QWidget *>(tableView));
}

void VLLibraryWindow::editSelectedRowInTableView(VLTableView *tableView)
{
    if (tableView && tableView == currentItemsTableView())
        editItem();
}

// --- Type-ahead ------------------------------------------------------------------------------------------

QString VLLibraryWindow::typeAheadObjectValue(const QString &columnIdentifier, int row) const
{
    const QStringList &oids = displayedOids();
    if (row < 0 || row >= oids.size())
        return {};
    const VLItem *item = document().itemForOid(oids.at(row));
    if (!item)
        return {};
    const VLDocumentSortKeys *keys = document().sortKeyTables();
    const auto rule
        = keys ? keys->typeAheadRules().constFind(columnIdentifier) : QMap<QString, VLTypeAheadRule>::const_iterator();
    if (!keys || rule == keys->typeAheadRules().cend())
        return typeAheadText(item->value(columnIdentifier), false);
    if (rule->type == VLValueType::Image)
        return {};
    if (rule->type == VLValueType::Boolean)
        return VLLocalizedString(item->value(rule->key).toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
    return typeAheadText(item->value(rule->key), rule->toMany);
}

void VLLibraryWindow::processTypeAheadString(const QString &typed, QObject *view)
{
    if (typed.isEmpty() || !view)
        return;
    if (view == m_itemListsTableView)
        typeAheadInSidebar(typed);
    else if (view == currentItemsTableView())
        typeAheadInItemTable(typed, currentItemsTableView());
    else if (view == m_filterBrowser->itemBrowser())
        typeAheadInBrowser(typed);
}

void VLLibraryWindow::processTypeAheadString(const QString &typed, VLTableView *tableView)
{
    processTypeAheadString(typed, static_cast<QObject *>(tableView));
}

void VLLibraryWindow::typeAheadInSidebar(const QString &typed)
{
    const QList<VLList *> lists = document().itemLists();
    if (lists.isEmpty())
        return;
    const QString library = VLLocalizedString(QStringLiteral("Library"));
    QStringList names {library};
    for (const VLList *list : lists)
        names.append(list->value(VLList::nameKey).toString());
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &left, const QString &right) {
        return VLCategory::localizedCaseInsensitiveCompare(left, right) < 0;
    });
    const QString &name = sorted.at(firstAtOrAfter(typed, sorted));
    const int row = name == library ? 0 : int(names.indexOf(name));
    m_itemListsTableView->selectRow(row);
    m_itemListsTableView->scrollTo(m_listTableViewController->index(row, 0));
}

void VLLibraryWindow::typeAheadInItemTable(const QString &typed, VLColoredRowTableView *table)
{
    if (m_sortKeys.isEmpty() || displayedOids().isEmpty())
        return;
    const VLSortKey &key = m_sortKeys.first();
    const VLDocumentSortKeys *sortKeys = document().sortKeyTables();
    const QString identifier = sortKeys ? sortKeys->columnForSortKey(key.columnIdentifier) : key.columnIdentifier;
    // The sorting column may have been hidden since: then there is nothing to match against.
    const int column = modelOfTable(table)->columnForIdentifier(identifier);
    if (column < 0 || table->horizontalHeader()->isSectionHidden(column))
        return;
    const int rows = int(displayedOids().size());
    int found = rows - 1;
    for (int row = 0; row < rows; ++row) {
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
            found = std::max(0, row - 1);
            break;
        }
    }
    table->clearSelection();
    table->selectRow(found);
    table->scrollTo(table->model()->index(found, 0));
}

void VLLibraryWindow::typeAheadInBrowser(const QString &typed)
{
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    const int column = browser->selectedColumn();
    if (column == 0) {
        browser->selectRow(firstAtOrAfter(typed, document().filterKeys()), 0);
        return;
    }
    if (column != 1)
        return;
    const QString title = browser->path().split(VLBrowser::pathSeparator).value(1);
    const VLDocumentFilters *filters = document().filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(title) : nullptr;
    if (!entry)
        return;
    int row = 0;
    if (entry->type == VLValueType::Boolean) {
        // Yes or No by the first letter alone.
        const QString first = typed.left(1).toLower();
        const QStringList answers {VLLocalizedString(QStringLiteral("Yes")), VLLocalizedString(QStringLiteral("No"))};
        row = int(answers.size()) - 1;
        for (int index = 0; index < answers.size(); ++index) {
            if (answers.at(index).toLower().startsWith(first)) {
                row = index;
                break;
            }
        }
    } else {
        const QVariantMap caches
            = selectedListRow() >= 1 ? document().subCacheDictionary() : document().cacheDictionary();
        if (!caches.contains(entry->key))
            return;
        QStringList candidates;
        for (const QVariant &value : caches.value(entry->key).toList())
            candidates.append(typeAheadText(value, false));
        if (candidates.isEmpty())
            return;
        row = firstAtOrAfter(typed, candidates) + (entry->prohibitNone ? 0 : 1);
    }
    browser->selectRow(row, 1);
    m_filterBrowser->itemBrowserChanged(browser);
}
