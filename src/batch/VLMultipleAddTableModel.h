#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The rows of the multiple add sheet: one code each, in the order they were added, with the
// status of its look-up. The columns are the library's two code types and "status". A row is
// found by its codes, so the test for a code already in the table is one look-up; the index of
// row keys that statuses name is made only once a status is set. A row's status changes only
// that row.
class VLMultipleAddTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The status of a row not yet looked up.
    static const QString newStatus;
    static const QString statusColumn;

    explicit VLMultipleAddTableModel(QObject *parent = nullptr);

    // The identifiers of the columns: the two code types, then "status".
    void setColumns(const QStringList &codeTypes);
    QString columnIdentifier(int column) const;

    // The row entry of a code dictionary: its codes under the six code keys, the empty ones left out.
    static QVariantMap rowEntry(const QVariantMap &codeDictionary);

    // Whether a row holds the same text under the dictionary's code key.
    bool hasCode(const QVariantMap &codeDictionary) const;
    // Appends a row for the dictionary and answers whether it did: not for an empty dictionary or
    // a code already in the table.
    bool addCode(const QVariantMap &codeDictionary);
    // Appends the rows of several dictionaries at once, as addCode() would one by one; answers how
    // many it appended. A view then takes in one insertion, not one per code of a long list.
    qsizetype addCodes(const QList<QVariantMap> &codeDictionaries);
    // The same for `count` dictionaries made one at a time, each taken in before the next is
    // made, so a long list is never held as dictionaries all at once.
    qsizetype addCodes(qsizetype count, const std::function<QVariantMap(qsizetype)> &codeDictionaryAt);
    // The same for dictionaries made one at a time until `next` answers false, where about
    // `expected` are to come.
    qsizetype addCodes(qsizetype expected, const std::function<bool(QVariantMap &)> &next);
    void removeRowAt(int row);
    void removeAll();

    // A row's codes as text under their code keys, the empty ones left out.
    QVariantMap codesAt(int row) const;
    // A row's code under a code key; empty when it has none.
    QString codeAt(int row, const QString &key) const;
    QString statusAt(int row) const;
    QStringList rowKeys() const;
    // Sets the status of the row of that key, if there is one.
    void setStatus(const QString &rowKey, const QString &status);
    void setAllStatuses(const QString &status);
    // Whether the status shows the row as finished ("ok" or "no data", as translated).
    static bool isFinishedStatus(const QString &status);
    // The text colour of a row: grey once finished, the label colour before.
    static QColor rowColor(bool finished);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Nearly every row holds one code of Latin-1 text, kept among the texts of all such codes
    // with the place of its key among the code keys: a list of thousands of codes then keeps
    // eight bytes and its code's characters per row, and no string or dictionary. A row of
    // several codes, or of a code the texts cannot hold, names its dictionary instead.
    struct Row
    {
        static constexpr quint64 longestCode = 0xffff;
        static constexpr quint64 dictionaryPlace = 0xff;
        // Where the code starts in m_codeTexts; for a dictionary, its place in m_dictionaries.
        quint64 start : 40;
        quint64 length : 16;
        // The place of the code's key among the code keys, or dictionaryPlace.
        quint64 place : 8;
    };

    // A row's codes where they are held, in the table or being taken.
    struct Codes
    {
        // The place of the code's key among the code keys; -1 for a dictionary.
        int place = -1;
        QLatin1StringView code;
        const QVariantMap *dictionary = nullptr;
    };

    // A place in the index: part of the hash of a row's codes and the row's number, -1 when free.
    struct Slot
    {
        quint32 hashPart = 0;
        int row = -1;
    };

    // The codes a row of the dictionary would hold: its one code as Latin-1 text in `latin1` and
    // the place of its key, or its entry in `dictionary`. Answers false when it holds no code.
    static bool takeApart(const QVariantMap &codeDictionary, int &place, QByteArray &latin1, QVariantMap &dictionary);
    Codes codesOf(const Row &row) const;
    static Codes codesOf(int place, const QByteArray &latin1, const QVariantMap &dictionary);
    static size_t hashOf(const Codes &codes);
    static quint32 hashPartOf(size_t hash);
    static bool sameCodes(const Codes &codes, const Codes &other);

    // The slot of the row holding the same codes, or the free one where such a row would go.
    // Rows from the table's end on are those of `added`.
    qsizetype slotOf(const Codes &codes, size_t hash, const QList<Row> &added) const;
    // Indexes the codes under the row number they have or will have and answers whether it did:
    // not when a row holds the same codes.
    bool indexRow(const Codes &codes, int number, const QList<Row> &added);
    // Makes room in the index for that many rows, indexing the table's rows and those of
    // `added` again if it grows.
    void reserveIndex(qsizetype rowCount, const QList<Row> &added = {});
    void reindex(const QList<Row> &added = {});
    void forgetRowKeys();

    QStringList m_columns;
    QList<Row> m_rows;
    // The texts of the one-code rows, one after the other. What a removed row held stays until
    // the table is emptied: rows are removed by hand, one at a time.
    QByteArray m_codeTexts;
    QList<QVariantMap> m_dictionaries;
    // A status per row once one is set; until then every row is new.
    QStringList m_statuses;
    // The rows by the hash of their codes, in one block of slots at most three quarters full:
    // a number per row rather than a copy of its codes, and no allocation per row, so a list of
    // thousands of codes touches little memory beside its rows. Rows whose hashes meet are told
    // apart by their codes.
    QList<Slot> m_slots;
    // The rows by row key, for the statuses of a fetch; made when first asked after a change.
    QHash<QString, int> m_rowKeyIndex;
};
