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

QString VLQuickSearch::foldedText(const VLItem &item)
{
    QStringList parts;
    for (const QString &key : item.indexKeysSingle()) {
        const QVariant value = item.value(key);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            parts.append(value.toString().normalized(QString::NormalizationForm_C));
    }
    for (const QString &key : item.indexKeysMultiple()) {
        const QStringList entries = item.value(key).toStringList();
        if (!entries.isEmpty())
            parts.append(entries.join(u' ').normalized(QString::NormalizationForm_C));
    }
    return parts.join(valueSeparator);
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
    const QString composed = searched.normalized(QString::NormalizationForm_C);
    // A term holding the separator could span two values; the items' own test answers it.
    const bool usesTexts = !composed.contains(valueSeparator);
    m_searchedItemOids.clear();
    for (const QString &oid : candidates) {
        const VLItem *item = itemForOid(oid);
        if (!item)
            continue;
        bool found = false;
        if (usesTexts) {
            auto text = m_foldedTexts.constFind(oid);
            if (text == m_foldedTexts.cend())
                text = m_foldedTexts.insert(oid, foldedText(*item));
            found = text->contains(composed, Qt::CaseInsensitive);
        } else {
            found = item->containsString(searched);
        }
        if (found)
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
