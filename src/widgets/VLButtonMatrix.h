#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/VLButtonMatrixCell.h"

class VLButtonMatrixDelegate;

// A grid of buttons painted by their cells, all of one size, without gaps. One cell may be selected
// and one is the key cell, the one the keyboard works on. A click on a cell, or the keyboard moving
// onto it, selects it and sends the action. Tab, Left in the first column and Ctrl with an arrow key
// go to the delegate, so that its owner can move the focus between panes.
class VLButtonMatrix : public QWidget
{
    Q_OBJECT

public:
    struct Position
    {
        int row = -1;
        int column = -1;
        bool operator==(const Position &) const = default;
    };

    explicit VLButtonMatrix(QWidget *parent = nullptr);
    ~VLButtonMatrix() override;

    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return m_columns; }
    QSize cellSize() const { return m_cellSize; }
    VLButtonMatrixCell *cellAt(int row, int column) const;
    // Where the cell is; nothing for a cell not in the matrix.
    std::optional<Position> positionOfCell(const VLButtonMatrixCell *cell) const;
    QRect cellFrame(int row, int column) const;
    int selectedRow() const { return m_selected.row; }
    int selectedColumn() const { return m_selected.column; }
    Position keyCell() const { return m_keyCell; }
    VLButtonMatrixDelegate *delegate() const { return m_delegate; }

    QSize sizeHint() const override;

    // Empties the matrix and makes it that many rows and columns of empty places.
    void renewRows(int rows, int columns);
    void putCell(int row, int column, std::unique_ptr<VLButtonMatrixCell> cell);
    void setCellSize(const QSize &size);
    void setKeyCell(int row, int column);
    void setDelegate(VLButtonMatrixDelegate *delegate) { m_delegate = delegate; }

    // Selects the cell and makes it the key cell, sending nothing; nothing happens for a place outside
    // the matrix, an empty place or a disabled cell.
    void selectCell(int row, int column);
    // Selects the cell, makes it the key cell and sends the action, as a click on it does. Nothing
    // happens for a place outside the matrix, an empty place or a disabled cell.
    void performClick(int row, int column);

Q_SIGNALS:
    void action(int row, int column);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool contains(int row, int column) const;
    // Moves the key cell one place for an arrow key without Ctrl; other keys leave it.
    void moveKeyCell(int key);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<std::unique_ptr<VLButtonMatrixCell>> m_cells;
    QSize m_cellSize {60, 20};
    Position m_selected;
    Position m_keyCell;
    Position m_pressed;
    VLButtonMatrixDelegate *m_delegate = nullptr;
};
