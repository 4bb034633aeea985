#pragma once

#include <QAbstractTableModel>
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
    struct Row
    {
        // Nearly every row holds one code, kept as its text and the place of its key among the
        // code keys: a list of thousands of codes then keeps little beside their texts. A row of
        // several codes keeps them as a dictionary instead, and no code of its own.
        QString code;
        qsizetype place = -1;
        QVariantMap severalCodes;
        QString status;

        // The row's codes as text under their code keys, the empty ones left out.
        QVariantMap codes() const;
        // Its code under a code key; empty when it has none.
        QString codeFor(const QString &key) const;
    };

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
    void removeRowAt(int row);
    void removeAll();

    const QList<Row> &rows() const { return m_rows; }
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
    // A place in the index: part of the hash of a row's codes and the row's number, -1 when free.
    struct Slot
    {
        quint32 hashPart = 0;
        int row = -1;
    };

    // The row of a code dictionary, holding no code when the dictionary has none.
    static Row rowOf(const QVariantMap &codeDictionary);
    static size_t hashOf(const Row &row);
    static quint32 hashPartOf(size_t hash);
    static bool sameCodes(const Row &row, const Row &other);

    // The slot of the row holding the same codes, or the free one where the row would go. Rows
    // from the table's end on are those of `added`.
    qsizetype slotOf(const Row &row, size_t hash, const QList<Row> &added) const;
    // Indexes the row under the number it has or will have and answers whether it did: not when
    // a row holds the same codes.
    bool indexRow(const Row &row, int number, const QList<Row> &added);
    // Makes room in the index for that many rows, indexing the table's rows again if it grows.
    void reserveIndex(qsizetype rowCount);
    void reindex();
    void forgetRowKeys();

    QStringList m_columns;
    QList<Row> m_rows;
    // The rows by the hash of their codes, in one block of slots at most three quarters full:
    // a number per row rather than a copy of its codes, and no allocation per row, so a list of
    // thousands of codes touches little memory beside its rows. Rows whose hashes meet are told
    // apart by their codes.
    QList<Slot> m_slots;
    // The rows by row key, for the statuses of a fetch; made when first asked after a change.
    QHash<QString, int> m_rowKeyIndex;
};
