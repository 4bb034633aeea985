#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>

class QAction;
class QMenu;
class VLCheckboxButton;

// A grid of attribute check boxes (the backfill, clear attributes and text export sheets): a fixed
// number of cells filled column by column with the attributes in the order of their titles, as the
// user's language sorts them, two keys of one title by key. A cell's tag is its place in that order,
// so tag n stands for attributes()[n]; the cells after the last title are empty and disabled. Its
// context menu offers Select All and Select None.
class VLAttributeCheckboxGrid : public QWidget
{
    Q_OBJECT

public:
    // Enough cells for the longest list of the batch sheets, a comic's clearable attributes.
    static constexpr int defaultRowCount = 9;
    static constexpr int defaultColumnCount = 3;
    static constexpr int minimumCellWidth = 90;

    explicit VLAttributeCheckboxGrid(
        QWidget *parent = nullptr, int rowCount = defaultRowCount, int columnCount = defaultColumnCount);
    // The rows that hold `keyCount` attributes in `columnCount` columns; at least one.
    static int rowCountFor(qsizetype keyCount, int columnCount)
    {
        return std::max(1, int((keyCount + columnCount - 1) / columnCount));
    }

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }

    // The keys in the order of their titles (titles[i] is the title of keys[i]); each cell is
    // cleared.
    void setAttributes(const QStringList &keys, const QStringList &titles);
    // The keys in check-box order.
    QStringList attributes() const { return m_attributes; }

    // Cell n in filling order (column by column); nullptr outside the grid.
    VLCheckboxButton *cell(int tag) const;
    QSize cellSize() const { return m_cellSize; }
    // The columns that hold at least one title.
    int usedColumnCount() const;
    // Moves the grid so that the columns holding a title are centred in a window of that width.
    void centreInWidth(int windowWidth);

    // Ticks the cells of the keys among attributes(), and clears the others.
    void setCheckedKeys(const QStringList &keys);
    void setAllChecked(bool checked);

    QMenu *contextMenu() const { return m_menu; }
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *selectNoneAction() const { return m_selectNone; }

Q_SIGNALS:
    // The user clicked the cell; checked is its state now.
    void cellClicked(int tag, bool checked);
    void selectAllRequested();
    void selectNoneRequested();

private:
    void layOutCells();

    int m_rowCount;
    int m_columnCount;
    QList<VLCheckboxButton *> m_cells;
    QStringList m_attributes;
    QSize m_cellSize;
    QMenu *m_menu;
    QAction *m_selectAll;
    QAction *m_selectNone;
};
