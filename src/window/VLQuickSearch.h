#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "foundation/VLOidIndex.h"

class VLItem;

// The library window's quick search: the typed term, its hits and whether a search is on. A term one
// letter longer than the last one tests only the last hits, since an item without the shorter term
// cannot hold the longer one. So too while the scope and its items stay as they are, a term holding
// one searched since the search began tests only that one's hits, and a term searched again (a
// letter deleted) takes the hits it had; every other change tests the whole scope again. A book code with the
// "978" prefix is searched as the ISBN-10 it stands for, which is how the items keep their codes.
//
// Each item is tested against one text made of the values its own search reads, kept from search
// to search: reading the values again on every keystroke costs far more than the comparison. The
// texts are kept case-folded, so that a test is a plain comparison of units rather than one that
// folds every unit it passes. The owner names each item that changes, and only its text is made
// again. The texts of the scope last searched are also kept in its order, so that testing it whole
// is one pass over them, shared among a few threads, and the hits are known by their place in it as
// well as by their oids. The owner may have a scope's texts made ahead of the first letter, a few at
// a time (makeTexts()); a search makes at once whatever is not made yet. A text whose units all fit
// in a byte (most texts of most libraries) takes one byte a unit in the block, half what it would
// take as it is: the texts of a large library are much of what its window holds. For the same
// reason a value its item holds as ASCII bytes (a long description, notes) is not copied into the
// block at all: the scope shares the item's bytes, and a test folds their letters as it compares.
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
    // The hits reordered in place, as a sort of the shown table does; their places in the scope
    // are no longer known after this.
    QStringList &searchedItemOidsForWriting();
    // The scope last searched whole, and the place in it of each hit, in the hits' order; no
    // places when the hits came otherwise or were changed since.
    const QStringList &scopeOids() const { return m_scope.oids; }
    const std::vector<int> *hitPositions() const { return m_hitsHavePositions ? &m_hitPositions : nullptr; }
    // Told before items are added to the list whose oids these are: a whole scope of them that is
    // not being searched lets go of them, so that the list grows in place rather than copying
    // every oid, and its texts stay the source of the next scope's. The scope is then made again.
    void letGoOf(const QStringList &oids);

    // What a term is searched as: the ISBN-10 of a valid "978" book code, the term itself otherwise.
    static QString searchedText(const QString &term, bool *converted = nullptr);
    // The item's searched values in composed form, joined by a character no one types: the text
    // holds a composed term, ignoring case, exactly when the item's own search finds it. The values
    // the item holds as ASCII bytes come last.
    static QString foldedText(const VLItem &item);
    static constexpr QChar valueSeparator = QChar(0x1F);
    // Each unit case-folded on its own, halves of surrogate pairs kept as they are. For a term
    // without such halves, a text holds the term ignoring case exactly when its case-folded form
    // holds the term's case-folded form as it is (see holds()).
    static QString caseFolded(QStringView text);
    // Whether the text holds the term, unit for unit; the second for texts and terms of one byte a
    // unit.
    static bool holds(QStringView text, QStringView term);
    static bool holds(QByteArrayView text, QByteArrayView term);
    // Whether a text of ASCII bytes holds a case-folded term of one byte a unit, each letter of the
    // text folded as it is compared.
    static bool holdsIgnoringAsciiCase(QByteArrayView asciiText, QByteArrayView foldedTerm);

    // The item of the oid was inserted, changed or deleted: its text is made again when next needed.
    void itemChanged(const QString &oid);
    void forgetTexts();
    // Makes texts of the scope's items in its order, until the deadline passes or the given number
    // is made, starting on the scope when it is not the one kept; true once all of them are made.
    bool makeTexts(const QStringList &scope, const ItemLookup &itemForOid, qsizetype most, QDeadlineTimer until);

    // Whether all texts of a scope are kept for the next search of it; for tests.
    bool holdsScopeTexts() const;
    // How many texts were made from their items' values so far; for tests.
    qsizetype textsMade() const { return m_textsMade; }
    // The kept text of the oid's item, or a null text; for tests.
    QString keptText(const QString &oid) const;

private:
    enum TextState : char {
        // The oid named no item when its place was laid.
        NoItem,
        Unmade,
        // One byte a unit.
        InBlock,
        // Two bytes a unit, from the first even offset of its span.
        InBlockWide,
        // Made again after its item changed, kept by oid beside the block.
        Apart,
        // Its item changed since it was made.
        Stale,
    };
    // A case-folded term as each form of text is tested against it: the texts of one byte a unit
    // cannot hold a term with a wider unit.
    struct Term
    {
        explicit Term(const QString &folded);
        QString wide;
        QByteArray narrow;
        bool fitsNarrow = true;
    };
    // A scope's texts one after another in one block, so that a pass over them reads memory in
    // order. Places are laid in order: text i spans the bytes from start i to start i + 1 for the
    // places laid, and none for a place whose text is not in the block. The values of a place in the
    // block that its item holds as ASCII bytes are beside it, from ascii start i to i + 1.
    struct Scope
    {
        QStringList oids;
        QByteArray block;
        std::vector<qsizetype> starts;
        std::vector<QByteArray> ascii;
        std::vector<quint32> asciiStarts;
        std::vector<char> states;
        qsizetype laid = 0;
        // The first place of each oid laid, and the later places of an oid listed more than once.
        VLOidIndex places;
        QMultiHash<QString, int> repeats;
        QHash<QString, QString> apart;
        // Places marked stale, to be made again.
        std::vector<int> stale;

        bool complete() const { return !starts.empty() && laid == oids.size() && stale.empty(); }
        // Calls visit(oid, place) for the first place of each oid laid, while the scope holds its
        // oids.
        template <class Visit> void forEachFirstPlace(Visit visit) const
        {
            for (qsizetype place = 0; place < std::min(laid, oids.size()); ++place) {
                const QString &oid = oids.at(place);
                if (places.indexOf(oid) == place)
                    visit(oid, std::size_t(place));
            }
        }
        // The place's text while it is made, less its values held as ASCII bytes; a null view
        // otherwise.
        QAnyStringView text(std::size_t place) const;
        // The place's values held as ASCII bytes, while its text is in the block.
        std::span<const QByteArray> asciiOf(std::size_t place) const;
        // The place's text whole, as its item makes it at once; a null text while it is not made.
        QString wholeText(std::size_t place) const;
        bool holds(std::size_t place, const Term &term) const;
        // Asks the processor for the place's values held as ASCII bytes ahead of their test.
        void prefetchAscii(std::size_t place) const;
        // The values held as ASCII bytes of a place of this scope or another, shared, put after
        // those laid so far.
        void appendAsciiOf(const Scope &source, std::size_t place);
        void markStale(const QString &oid);
    };

    static bool holds(QAnyStringView text, const Term &term);

    // The item's values composed and joined, less those it holds as ASCII bytes when they are to be
    // put apart, after the others already there.
    static QString composedText(const VLItem &item, std::vector<QByteArray> *heldAscii);
    // The item's text case-folded, whole or less its values held as ASCII bytes (see composedText()).
    QString makeText(const VLItem &item, std::vector<QByteArray> *heldAscii = nullptr);
    // Whether the item's text, from wherever it is kept or made now, holds the term.
    bool itemHolds(const QString &oid, const VLItem &item, const Term &term);
    void beginScope(const QStringList &oids);
    // Lays the next place of the scope, taking its text from the last scope, from the texts kept
    // apart or from its item.
    void layNext(const ItemLookup &itemForOid);
    // Puts the text at the block's end and answers its state there.
    char append(QAnyStringView text);
    void makeStaleTexts(const ItemLookup &itemForOid);
    void finishScope();
    void takeScope(const QStringList &oids, const ItemLookup &itemForOid);
    // The places of the scope's items holding the term, among the candidates' places in their
    // order, or among all of the scope.
    std::vector<int> scopePositionsHolding(const Term &term, const std::vector<int> *candidates) const;
    void takeHits(std::vector<int> positions);
    // An earlier search of the scope as it is now, by its case-folded term: every hit of a term
    // holding that term is among its hits.
    struct Earlier
    {
        QString term;
        std::vector<int> positions;
    };
    // The earlier search of the same term, or else the one with the fewest hits among those whose
    // term the term holds; nothing when there is none.
    const Earlier *earlierSearchWithin(const QString &folded) const;
    void rememberHits(const QString &folded);

    bool m_usingSearch = false;
    QString m_searchString;
    QStringList m_searchedItemOids;
    std::vector<int> m_hitPositions;
    bool m_hitsHavePositions = false;
    // The searches since the search began, the latest last, while the scope and its texts are as
    // they were then: a letter deleted again, or a term typed anew after it, is tested only among
    // the hits of a term it holds, or takes the hits its term had.
    std::vector<Earlier> m_earlier;
    // Whether the hits are all the scope's items holding the term as they are now, not only those
    // among the hits of a term searched before an item changed.
    bool m_hitsComplete = false;
    // The case-folded text of each item tested: in the scope's block for the scope's items, here by
    // oid for the others, so that each is kept once and a new scope takes the texts of the last.
    QHash<QString, QString> m_foldedTexts;
    Scope m_scope;
    // The scope before, while the texts of this one are still being laid from it.
    Scope m_lastScope;
    qsizetype m_textsMade = 0;
};
