#pragma once

#include <QHash>
#include <QRect>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <vector>

class VLFetchGridViewDelegate;

// The progress of one online look-up as a grid of small squares: a column per site asked, a row per
// attribute the sites can fill. A square is pending until its site answers, then found when the
// answer holds the attribute and not found otherwise; the end of the look-up turns every square
// still pending not found. Owners feed it in this order: the attribute keys, the site names, the
// row count, reset, start, one result per site as it arrives, finish. Main thread only.
class VLFetchGridView : public QWidget
{
    Q_OBJECT

public:
    // The state of a square or of a column header.
    enum State : qint64 { NotFound = -1, Pending = 0, Found = 1 };

    // The most rows and columns the grid holds; owners stay well within it.
    static constexpr quint64 maximumSize = 40;

    explicit VLFetchGridView(QWidget *parent = nullptr);

    quint64 rows() const { return m_rows; }
    quint64 cols() const { return m_cols; }
    bool hasStarted() const { return m_hasStarted; }
    // The attribute keys of the rows, row 0 (the top one) first.
    QStringList attributeArray() const { return m_attributeArray; }
    QHash<QString, QString> attributeToDisplayNameDictionary() const { return m_attributeToDisplayName; }
    // The site names of the columns, column 0 (the left one) first.
    QStringList fetcherArray() const { return m_fetcherArray; }

    // Pending for a square or header outside the grid.
    State cellState(quint64 row, quint64 column) const;
    State headerState(quint64 column) const;

    // Counts above the maximum size are taken as the maximum; the states of squares that stay inside
    // the grid are kept, new ones are pending.
    void setRows(quint64 rows);
    void setCols(quint64 cols);
    void setHasStarted(bool hasStarted);
    void setAttributeArray(const QStringList &attributeArray) { m_attributeArray = attributeArray; }
    void setAttributeToDisplayNameDictionary(const QHash<QString, QString> &dictionary)
    {
        m_attributeToDisplayName = dictionary;
    }
    void setFetcherArray(const QStringList &fetcherArray) { m_fetcherArray = fetcherArray; }

    // Every square and header pending, and not started.
    void reset();
    void start();
    // Every square and header not found unless found.
    void finish();

    // The rows from the attribute keys, labelled by the owner's display key for each ("image" is
    // asked as "cover") in the "Display" strings table and sorted by those labels; keys the owner
    // has no display key for get no row. The row count stays as it was.
    void handleAttributeArray(const QStringList &keys, VLFetchGridViewDelegate *delegate);

    // The site names, one column each, in column order.
    void handleFetchers(const QStringList &names);

    // One site's result: its attribute keys and "order", the site's column (0 when missing). The
    // squares of the keys that are rows become found, the rest of the column not found. A result for
    // a column outside the grid changes nothing.
    void handleFetchDictionary(const QVariantMap &result);

protected:
    void paintEvent(QPaintEvent *event) override;

    // The square of a row and column in a drawing rectangle; an empty rectangle when there are no
    // rows or columns or the squares would be narrower or lower than one pixel.
    QRect squareRect(const QRect &drawingRect, quint64 row, quint64 column) const;

private:
    void resizeStates(quint64 rows, quint64 cols);
    qint64 &cell(quint64 row, quint64 column) { return m_cellStates[row * m_cols + column]; }

    quint64 m_rows = 0;
    quint64 m_cols = 0;
    bool m_hasStarted = false;
    QStringList m_attributeArray;
    QHash<QString, QString> m_attributeToDisplayName;
    QStringList m_fetcherArray;
    // Sized from the rows and columns: a header per column and a square per row and column, row by row.
    std::vector<qint64> m_headerStates;
    std::vector<qint64> m_cellStates;
};
