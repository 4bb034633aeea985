#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <functional>

#include "widgets/VLDynamicSortableTableView.h"

class QMenu;
class VLColoredRowTableHeaderView;
class VLColoredRowTableViewDataSource;

// The table that lists a library's items: alternating rows, grid lines, the header that tells the
// window which columns were clicked, a context menu built afresh for the selection on every
// right-click, and columns fitted to their contents.
class VLColoredRowTableView : public VLDynamicSortableTableView
{
    Q_OBJECT

public:
    // The model role holding a cell's own value for fitting: a text, a number, a date or a picture.
    static constexpr int RawValueRole = Qt::UserRole + 1;

    // How wide a text is in a font, with the cell's padding.
    using WidthFunction = std::function<qreal(const QString &text, const QFont &font)>;

    explicit VLColoredRowTableView(QWidget *parent = nullptr);

    VLColoredRowTableHeaderView *coloredHeader() const { return m_header; }

    // Written by the header on each click; read by the window's sort handling.
    bool wasControlClicked() const { return m_wasControlClicked; }
    int clickedColumn1() const { return m_clickedColumn1; }
    int clickedColumn2() const { return m_clickedColumn2; }
    void setWasControlClicked(bool clicked) { m_wasControlClicked = clicked; }
    void setClickedColumn1(int column) { m_clickedColumn1 = column; }
    void setClickedColumn2(int column) { m_clickedColumn2 = column; }

    // The rating pictures, element i - 1 for rating i.
    const QList<QImage> &images() const { return m_images; }

    // The sort indicator the owner sets on the column it sorts by; a null image removes it.
    QImage indicatorImageInTableColumn(int column) const { return m_indicatorImages.value(column); }
    void setIndicatorImage(const QImage &image, int column);

    // The context menu for a click at a viewport position; nullptr without a selected row. The
    // click does not change the selection.
    QMenu *menuForEvent(const QPoint &position);

    // Fits every column, from the first, to its contents.
    void resizeAllColumnsToFit();

    // Fits the column to its title and to each row's value. A value that is neither text, number
    // nor date (a picture) ends the fitting: that column keeps its width.
    void resizeToFitColumnNumber(int column);

    // The measure of every text fitting reads; the default is the font's advance plus padding.
    void setWidthFunction(WidthFunction function) { m_widthFunction = std::move(function); }
    static qreal defaultTextWidth(const QString &text, const QFont &font);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    Qt::DropActions draggingSourceOperations(Qt::DropActions supportedActions) const override;

private:
    VLColoredRowTableViewDataSource *itemDataSource() const;
    void addRatingMenu();
    void addListsMenu(VLColoredRowTableViewDataSource *owner);
    QAction *addItem(QMenu *menu, const QString &title, const std::function<void()> &action);
    // The width of a column's contents; nothing when a value cannot be measured.
    std::optional<qreal> contentWidth(int column) const;

    VLColoredRowTableHeaderView *m_header;
    QMenu *m_menu;
    QList<QImage> m_images;
    QHash<int, QImage> m_indicatorImages;
    WidthFunction m_widthFunction = defaultTextWidth;
    bool m_wasControlClicked = false;
    int m_clickedColumn1 = -1;
    int m_clickedColumn2 = -1;
};
