/*
 * Each of the window's two item tables gets an animation that also serves as its delegate.
 * animateSort() looks up the animation of the table it is given and passes on the old positions,
 * so setUpSortAnimations() has to run first.
 */
#include "window/VLLibraryWindow.h"

#include "widgets/VLColoredRowTableView.h"
#include "window/VLSortAnimation.h"

void VLLibraryWindow::setUpSortAnimations()
{
    // Each table slides only while it is the one shown; then it shows the rows it is given.
    for (auto [table, animation] : {std::pair {m_itemsTableView, &m_itemsAnimation},
             std::pair {m_filteredItemsTableView, &m_filteredItemsAnimation}}) {
        *animation = new VLSortAnimation(
            table, [this, table = table] { return table == currentItemsTableView() ? int(displayedOids().size()) : 0; },
            this);
        table->setDelegate(*animation);
    }
}

// Null for a table other than the two item tables, in which case animateSort() does nothing.
VLSortAnimation *VLLibraryWindow::sortAnimation(const VLTableView *table) const
{
    if (table == m_itemsTableView)
        return m_itemsAnimation;
    if (table == m_filteredItemsTableView)
        return m_filteredItemsAnimation;
    return nullptr;
}

void VLLibraryWindow::animateSort(VLColoredRowTableView *table, const std::vector<int> &oldPositions)
{
    if (VLSortAnimation *animation = sortAnimation(table))
        animation->start(oldPositions);
}
