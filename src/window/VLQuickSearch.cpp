#include "window/VLQuickSearch.h"

#include "foundation/VLCodeFormatter.h"
#include "model/VLItem.h"

namespace {

const QString bookCodePrefix = QStringLiteral("978");

} // namespace

QString VLQuickSearch::searchedText(const QString &term, bool *converted)
{
    if (converted)
        *converted = false;
    if (!VLCodeFormatter::isValidEAN(term, bookCodePrefix))
        return term;
    const QString isbn = VLCodeFormatter::isbnFromEAN(term);
    if (isbn.isEmpty())
        return term;
    if (converted)
        *converted = true;
    return isbn;
}

void VLQuickSearch::search(const QString &text, const std::function<QStringList()> &scope, const ItemLookup &itemForOid)
{
    const QString term = text.toLower();
    if (term.isEmpty()) {
        clear();
        return;
    }
    m_usingSearch = true;
    bool converted = false;
    const QString searched = searchedText(term, &converted);
    const bool narrowing
        = term.size() >= 2 && term.size() == m_searchString.size() + 1 && term.startsWith(m_searchString) && !converted;
    const QStringList candidates = narrowing ? m_searchedItemOids : scope();
    m_searchedItemOids.clear();
    for (const QString &oid : candidates) {
        const VLItem *item = itemForOid(oid);
        if (item && item->containsString(searched))
            m_searchedItemOids.append(oid);
    }
    m_searchString = searched;
}

void VLQuickSearch::clear()
{
    m_usingSearch = false;
    m_searchString.clear();
    m_searchedItemOids.clear();
}
