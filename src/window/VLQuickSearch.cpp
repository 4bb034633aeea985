#include "window/VLQuickSearch.h"

#include <algorithm>
#include <thread>

#include "foundation/VLCodeFormatter.h"
#include "model/VLItem.h"

namespace {

const QString bookCodePrefix = QStringLiteral("978");
// Below this many items one thread ends sooner than several start.
constexpr std::size_t itemsPerThread = 8192;
constexpr unsigned maximumThreads = 8;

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
    const QString composed = searched.normalized(QString::NormalizationForm_C);
    // A term holding the separator could span two values; the items' own test answers it.
    const bool usesTexts = !composed.contains(valueSeparator);
    if (usesTexts && !narrowing) {
        takeScope(scope(), itemForOid);
        m_searchedItemOids = searchScope(composed);
        m_searchString = searched;
        return;
    }
    const QStringList candidates = narrowing ? m_searchedItemOids : scope();
    m_searchedItemOids.clear();
    for (const QString &oid : candidates) {
        const VLItem *item = itemForOid(oid);
        if (!item)
            continue;
        if (usesTexts ? textOf(oid, *item).contains(composed, Qt::CaseInsensitive) : item->containsString(searched))
            m_searchedItemOids.append(oid);
    }
    m_searchString = searched;
}

const QString &VLQuickSearch::textOf(const QString &oid, const VLItem &item)
{
    auto text = m_foldedTexts.constFind(oid);
    if (text == m_foldedTexts.cend())
        text = m_foldedTexts.insert(oid, foldedText(item));
    return *text;
}

void VLQuickSearch::takeScope(const QStringList &oids, const ItemLookup &itemForOid)
{
    if (!m_scopeTexts.empty() && oids == m_scopeOids)
        return;
    m_scopeOids = oids;
    m_scopeTexts.assign(std::size_t(oids.size()), ScopeText());
    for (qsizetype index = 0; index < oids.size(); ++index) {
        const QString &oid = oids.at(index);
        if (const VLItem *item = itemForOid(oid))
            m_scopeTexts[std::size_t(index)] = {textOf(oid, *item), true};
    }
}

QStringList VLQuickSearch::searchScope(const QString &composed) const
{
    // The texts are only read here, each thread a run of them in the scope's order.
    const std::size_t count = m_scopeTexts.size();
    const std::size_t runs = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), maximumThreads), 1, count / itemsPerThread + 1);
    std::vector<std::vector<qsizetype>> found(runs);
    const auto scan = [&](std::size_t run) {
        for (std::size_t index = count * run / runs, end = count * (run + 1) / runs; index < end; ++index) {
            const ScopeText &scopeText = m_scopeTexts[index];
            if (scopeText.known && scopeText.text.contains(composed, Qt::CaseInsensitive))
                found[run].push_back(qsizetype(index));
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t run = 1; run < runs; ++run)
        workers.emplace_back(scan, run);
    scan(0);
    for (std::thread &worker : workers)
        worker.join();
    QStringList hits;
    for (const std::vector<qsizetype> &indexes : found) {
        for (const qsizetype index : indexes)
            hits.append(m_scopeOids.at(index));
    }
    return hits;
}

void VLQuickSearch::forgetTexts()
{
    m_foldedTexts.clear();
    m_scopeOids.clear();
    m_scopeTexts.clear();
}

void VLQuickSearch::clear()
{
    m_usingSearch = false;
    m_searchString.clear();
    m_searchedItemOids.clear();
}
