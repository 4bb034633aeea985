#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class VLItem;

// The library window's quick search: the typed term, its hits and whether a search is on. A term one
// letter longer than the last one tests only the last hits, since an item without the shorter term
// cannot hold the longer one; every other change tests the whole scope again. A book code with the
// "978" prefix is searched as the ISBN-10 it stands for, which is how the items keep their codes.
//
// Each item is tested against one text made of the values its own search reads, kept from search
// to search: reading the values again on every keystroke costs far more than the comparison. The
// owner forgets the texts when items change. The texts of the scope last searched are also kept in its
// order, so that testing it whole is one pass over them, shared among a few threads.
class VLQuickSearch
{
public:
    using ItemLookup = std::function<const VLItem *(const QString &oid)>;

    // Searches the typed text among the scope's items, in the scope's order; an empty text ends the
    // search. The scope is asked for only when the last hits cannot serve. Oids the lookup does not
    // know are skipped.
    void search(const QString &text, const std::function<QStringList()> &scope, const ItemLookup &itemForOid);
    // Ends the search and forgets its term, so the next letter tests a new scope in full.
    void clear();

    bool usingSearch() const { return m_usingSearch; }
    // The lower-cased term of the last search, or the ISBN made from it; empty without a search.
    const QString &searchString() const { return m_searchString; }
    // The last hits, in the order of the searched items.
    const QStringList &searchedItemOids() const { return m_searchedItemOids; }
    // The hits reordered in place, as a sort of the shown table does.
    QStringList &searchedItemOidsForWriting() { return m_searchedItemOids; }

    // What a term is searched as: the ISBN-10 of a valid "978" book code, the term itself otherwise.
    static QString searchedText(const QString &term, bool *converted = nullptr);
    // The item's searched values in composed form, joined by a character no one types: the text
    // holds a composed term, ignoring case, exactly when the item's own search finds it.
    static QString foldedText(const VLItem &item);
    static constexpr QChar valueSeparator = QChar(0x1F);
    void forgetTexts();
    // Whether the texts of a scope are kept for the next search of it; for tests.
    bool holdsScopeTexts() const { return !m_scopeTexts.empty(); }

private:
    struct ScopeText
    {
        QString text;
        bool known = false;
    };

    const QString &textOf(const QString &oid, const VLItem &item);
    void takeScope(const QStringList &oids, const ItemLookup &itemForOid);
    QStringList searchScope(const QString &composed) const;

    bool m_usingSearch = false;
    QString m_searchString;
    QStringList m_searchedItemOids;
    QHash<QString, QString> m_foldedTexts;
    QStringList m_scopeOids;
    std::vector<ScopeText> m_scopeTexts;
};
