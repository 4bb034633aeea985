#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

// The scan window's accepted codes: one row per code, in arrival order, keyed by its six codes
// joined by "_" (an ISBN alone is the ISBN followed by five "_"). Rows are only ever added, one at
// a time, and emptied all together; a row that became an item stays and keeps refusing its code.
// As a table it shows each row's code and status; its views learn of new and changed rows at the
// end of the pass of the event loop, and until then its rows as a table are those they know. Main
// thread only.
class VLScanCodeList : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Where a row stands: waiting, fetched and waiting to become an item, or an item.
    enum class Added { none = 0, fetched = 1, item = 2 };

    struct Row
    {
        // The six codes, those the row has none of as empty texts.
        QVariantMap codes;
        // Only the codes the row has, as it came with them: what a look-up asks the sites about. A
        // site handed the empty ones would only pass them on.
        QVariantMap codesWithText;
        // What the sites found so far, with the row's own codes under their "original" keys.
        QVariantMap dict;
        QString status;
        Added added = Added::none;
        // Set while a cycle looks the row up: the managers that have not yet reported on it.
        std::optional<qint64> count;
        // Its place in arrival order: a look-up reports on its rows one at a time, each found by
        // its key already.
        int place = -1;
    };

    enum Column { codeColumn, statusColumn, columnTotal };

    // The status of a row that waits for a look-up.
    static const QString waitingStatus;

    explicit VLScanCodeList(QObject *parent = nullptr);

    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    // In arrival order.
    QStringList keys() const { return m_keys; }
    const Row *row(const QString &key) const;
    Row *row(const QString &key);
    // The single code of a row, as the table shows it.
    static QString shownCode(const Row &row);
    // The rows waiting for a look-up, in arrival order; of those, the ones accepted.
    QStringList waitingKeys() const;
    QStringList waitingKeys(const std::function<bool(const Row &)> &accepts) const;
    // Whether a row waiting for a look-up is accepted, without gathering them.
    bool hasWaitingRow(const std::function<bool(const Row &)> &accepts) const;

    // Whether a row holds the code dictionary's single code under the same code type; every
    // character counts.
    bool hasCode(const QVariantMap &codeDictionary) const;
    // A new waiting row for a code dictionary of one code; answers its key.
    QString append(const QVariantMap &codeDictionary);
    // Shows the row's new status and place, at the end of the pass of the event loop.
    void rowChanged(const QString &key);
    void rowChanged(const Row &row);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void tellViewsLater();
    void tellViews();

    QStringList m_keys;
    QHash<QString, Row> m_rows;
    // Code type -> the codes of that type the rows hold, for the duplicate test.
    QHash<QString, QSet<QString>> m_codesByType;
    // The rows the views know of, the first and last place of the rows changed since they were
    // last told, and whether telling them is queued.
    int m_shownRows = 0;
    std::optional<std::pair<int, int>> m_changedRows;
    bool m_viewsDue = false;
};
