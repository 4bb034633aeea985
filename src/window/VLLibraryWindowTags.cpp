/*
 * Yields the quick search's oids during a search, else the list's.
 */
#include "window/VLLibraryWindow.h"

#include "window/VLTagController.h"

const QStringList &VLLibraryWindow::baseOids() const
{
    return m_quickSearch.usingSearch() ? m_quickSearch.searchedItemOids() : m_listOids;
}
