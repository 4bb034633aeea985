#pragma once

#include <QWidget>
#include <array>

#include "widgets/VLBrowserHistogram.h"

class VLBrowserColumnModel;
class VLBrowserDelegate;
class VLBrowserMatrix;
class VLNumberFormatter;
class VLTypeAheadBuffer;

// The two-column value browser of the library window: column 0 lists the attributes, column 1 the
// values of the chosen one with their item counts. Column 0's title strip shows its title; column
// 1's shows a histogram of the counts with the selected value marked, and a click or drag in it
// selects the value under the pointer.
class VLBrowser : public QWidget
{
    Q_OBJECT

public:
    static const QString pathSeparator;
    static constexpr int titleHeight = 20;

    explicit VLBrowser(QWidget *parent = nullptr);
    ~VLBrowser() override;

    VLBrowserDelegate *delegate() const { return m_delegate; }
    VLBrowserMatrix *matrix(int column) const;
    int columnOfMatrix(const VLBrowserMatrix *matrix) const;

    // The last column with a selected row; -1 when nothing is selected.
    int selectedColumn() const;
    int selectedRowInColumn(int column) const;

    // "", the attribute and the value chosen so far, joined by the path separator; empty when
    // nothing is selected.
    QString path() const;

    // The title of the value column with its number of values, as "Authors (1,234)"; a yes/no
    // attribute's title has no number.
    QString displayTitle() const;

    // Whether the row is the selected row of the selected value column.
    bool allowsDragOfRow(qint64 row) const;

    QRect titleFrameOfColumn(int column) const;

    // The selection the histogram was last drawn for; -1 when it has to be drawn afresh.
    qint64 storedSelectedColumn() const { return m_storedSelectedColumn; }
    qint64 storedSelectedRow() const { return m_storedSelectedRow; }

    static VLTypeAheadBuffer &typeAheadBuffer();
    static const VLNumberFormatter &countFormatter();

    // The owner is not owned.
    void setDelegate(VLBrowserDelegate *delegate);

    // Asks the delegate for everything again; column 0 keeps a selection, row 0 by default.
    void loadColumnZero();
    // Selects the row (-1: none); a new attribute loads its values.
    void selectRow(int row, int column);

    void setStoredSelectedColumn(qint64 column) { m_storedSelectedColumn = column; }
    void setStoredSelectedRow(qint64 row) { m_storedSelectedRow = row; }
    void resetStoredValues();

    static void setTypeAheadDate(const QDateTime &date);

    // The key handling of the browser and its columns.
    void keyDown(QKeyEvent *event);
    // The user chose a row in a column.
    void sendAction();

Q_SIGNALS:
    void action();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void columnZeroSelectionChanged();
    void selectDefaultRow();
    void chooseValueAt(const QPointF &position);
    const VLBrowserHistogram::Outline *histogramOutline();
    void drawHistogram(QPainter &painter, const QRect &strip);

    VLBrowserDelegate *m_delegate = nullptr;
    std::array<VLBrowserMatrix *, 2> m_matrices {};
    std::array<VLBrowserColumnModel *, 2> m_models {};
    qint64 m_storedSelectedColumn = -1;
    qint64 m_storedSelectedRow = -1;
    // The outline drawn for the stored selection; nothing when the delegate had no counts.
    std::optional<VLBrowserHistogram::Outline> m_outline;
    bool m_selectingDefault = false;
};
