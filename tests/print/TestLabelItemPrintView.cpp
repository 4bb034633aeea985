/*
 * Checks how a field of library items is laid out on label sheets, drawn and printed. A helper
 * class fills a fixture library with titled books, a view takes these items with a field name and
 * a template dictionary, and the tests look at page counts, cell rectangles or the pixels of a
 * drawn page. Pages are drawn at one pixel per point, so the view's rectangles apply to the
 * picture without scaling. The books are declared before the view built from them and so outlive
 * it.
 */
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Ink.h"
#include "LabelTemplates.h"
#include "LibraryFixture.h"
#include "print/VLLabelItemPrintView.h"

namespace {

// Books with these titles; a null title is a book without one.
class TitledBooks
{
public:
    explicit TitledBooks(const QStringList &titles)
    {
        for (const QString &title : titles) {
            VLItem *item = library.insertItem();
            // An empty title that is not null is still stored, so a list can hold both a book
            // without the property and one whose title is empty.
            if (!title.isNull())
                item->setValue(QStringLiteral("title"), title);
            items.append(item);
        }
    }
    static QStringList numbered(int count)
    {
        QStringList titles;
        for (int i = 1; i <= count; ++i)
            titles << QStringLiteral("Book %1").arg(i);
        return titles;
    }

    LibraryFixture library;
    // Plain pointers to what the library inserted, in the order of the titles.
    QList<VLItem *> items;
};

// The page drawn into a picture of one pixel per point.
QImage pageImage(const VLLabelItemPrintView &view, int page)
{
    const QSize size = view.pageSize().sizePoints();
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and hasInk counts everything that is not white.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.drawPage(painter, page);
    return image;
}

QRect inner(const QRectF &cell)
{
    // toAlignedRect rounds outwards, so a cell from 13.5 would begin at pixel 13, half of which
    // lies outside it. Taking a pixel off each side keeps ink on the border from counting.
    return cell.toAlignedRect().adjusted(1, 1, -1, -1);
}

} // namespace

TEST(LabelItemPrintView, ThirtyOneLabelsTakeTwoSheetsFromTheFirstOrTheLastPosition)
{
    TitledBooks books(TitledBooks::numbered(31));
    // From position 29 the first sheet takes one label and the second the other 30, so 29 + 31 =
    // 60 positions just fill two sheets. The item count includes the skipped positions.
    for (const qint64 start : {0, 29}) {
        VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty(start));
        EXPECT_EQ(view.itemCount(), 31 + start);
        EXPECT_EQ(view.numberOfPages(), 2) << "from " << start;
    }
    VLLabelItemPrintView full(books.items.mid(0, 30), "title", LabelTemplates::letterThirty());
    EXPECT_EQ(full.numberOfPages(), 1);
    VLLabelItemPrintView none({}, "title", LabelTemplates::letterThirty());
    // With no items the count is still one page, not zero.
    EXPECT_EQ(none.numberOfPages(), 1);
}

TEST(LabelItemPrintView, TheFirstLabelLandsAtTheStartPositionInEitherOrder)
{
    TitledBooks books({"Dune"});
    struct Case
    {
        bool rowByRow;
        VLLabelTemplate::Cell cell;
    };
    // Position 5 is row 5 of the first column when filling down 10 rows, but row 1, column 2 when
    // filling across 3 columns.
    for (const Case &row : {Case {false, {5, 0}}, Case {true, {1, 2}}}) {
        VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty(5, row.rowByRow));
        // positionForIndex counts cells, skipped ones included, while rectForItem counts texts.
        // With a start index of 5, position 5 and item 0 are the same cell.
        EXPECT_EQ(view.positionForIndex(5), (VLLabelItemPrintView::Position {0, row.cell}));
        // In points from the page's top-left corner.
        const QRectF expected(13.5 + row.cell.column * 198.0, 36.0 + row.cell.row * 72.0, 189.0, 72.0);
        // A step across is 189 points of label and 9 of gap, a step down is 72 with no gap. Cell
        // {1, 2} thus begins at 13.5 + 396 = 409.5 and 36 + 72 = 108.
        EXPECT_EQ(view.rectForItem(0), expected) << (row.rowByRow ? "row by row" : "column by column");
    }
    VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty());
    // 65 is two full sheets of 30 and 5 more, and pages count from 0.
    EXPECT_EQ(view.positionForIndex(65), (VLLabelItemPrintView::Position {2, {5, 0}}));
}

TEST(LabelItemPrintView, BooksWithoutATitleTakeNoLabel)
{
    TitledBooks books({"Dune", QString(), "", " \t\n", "  Emma  "});
    VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty());
    // Blank titles drop out without leaving a gap, and the rest are trimmed. Emma becomes item 1
    // and sits right below Dune, at 36 + 72 = 108.
    EXPECT_EQ(view.items(), (QStringList {"Dune", "Emma"}));
    const QImage page = pageImage(view, 0);
    EXPECT_TRUE(hasInk(page, inner(view.rectForItem(1))));
    EXPECT_EQ(view.rectForItem(1), QRectF(13.5, 108.0, 189.0, 72.0));
    EXPECT_FALSE(hasInk(page, inner(view.rectForItem(2))));
}

TEST(LabelItemPrintView, AListOfNamesPrintsJoined)
{
    TitledBooks books({"The Hobbit"});
    books.items.first()->setValue(QStringLiteral("authors"), QStringList {"J. R. R. Tolkien", "Christopher Tolkien"});
    VLLabelItemPrintView view(books.items, "authors", LabelTemplates::letterThirty());
    EXPECT_EQ(view.items(), QStringList {"J. R. R. Tolkien, Christopher Tolkien"});
}

TEST(LabelItemPrintView, EachPageDrawsOnlyItsOwnLabels)
{
    TitledBooks books(TitledBooks::numbered(31));
    VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty(2));
    // The second sheet holds the last three labels, in its first three cells. Cells are given on
    // their page: position k of any sheet has the cell of text k - 2 on the first.
    const QImage second = pageImage(view, 1);
    // Two skipped positions and 31 texts make 33, so three fall on the second sheet. For k = 0 and
    // 1 the item index is negative, and rectForItem still has to give the cell.
    for (qint64 k = 0; k < 30; ++k)
        EXPECT_EQ(hasInk(second, inner(view.rectForItem(k - 2))), k < 3) << "position " << k;
    const QImage first = pageImage(view, 0);
    EXPECT_FALSE(hasInk(first, inner(view.rectForItem(-2))));
    EXPECT_FALSE(hasInk(first, inner(view.rectForItem(-1))));
    EXPECT_TRUE(hasInk(first, inner(view.rectForItem(0))));
    EXPECT_TRUE(hasInk(first, inner(view.rectForItem(27))));
}

TEST(LabelItemPrintView, EachTextOfATurnedSheetStaysInItsOwnCell)
{
    TitledBooks books({"Dune", "The Dispossessed", "Emma", "Middlemarch"});
    VLLabelItemPrintView view(books.items, "title", LabelTemplates::landscapeFour());
    const QImage page = pageImage(view, 0);
    // The 4 by 6 inch paper lies on its side: 6 * 72 = 432 points across, 4 * 72 = 288 down.
    ASSERT_EQ(page.size(), QSize(432, 288));
    QImage outside = page;
    QPainter blank(&outside);
    // Each cell is checked on the untouched page and then whitened in the copy, so any ink left in
    // the copy lies outside all four cells.
    for (qint64 i = 0; i < 4; ++i) {
        const QRectF cell = view.rectForItem(i);
        EXPECT_TRUE(hasInk(page, cell.toAlignedRect())) << "cell " << i;
        blank.fillRect(cell, Qt::white);
    }
    // The painter lets go of the image before its pixels are read.
    blank.end();
    EXPECT_FALSE(hasInk(outside, outside.rect()));
    // Turned text runs down the cell: its ink is taller than wide in the single-word cell.
    const QRectF dune = view.rectForItem(0);
    // The bounds start crossed over, so the first inked row sets both, and a cell without ink
    // would give a negative height that fails the check below.
    int top = dune.bottom(), bottom = dune.top();
    for (int y = int(dune.top()); y < int(dune.bottom()); ++y) {
        if (hasInk(page, QRect(int(dune.left()), y, int(dune.width()), 1))) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(bottom - top, 20);
}

TEST(LabelItemPrintView, ThePrinterKeepsTheLabelPaperAfterwards)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("labels.pdf"));
    // A different paper is set first, so the 612 by 792 points found afterwards must come from the
    // label template.
    printer.setPageSize(QPageSize(QPageSize::A4));
    TitledBooks books({"Dune"});
    VLLabelItemPrintView view(books.items, "title", LabelTemplates::letterThirty());
    ASSERT_TRUE(view.print(printer));
    EXPECT_EQ(printer.pageLayout().fullRectPoints(), QRect(0, 0, 612, 792));
    EXPECT_EQ(printer.pageLayout().margins(), QMarginsF());
    EXPECT_TRUE(QFile::exists(folder.filePath("labels.pdf")));
}

TEST(LabelItemPrintView, ATemplateWithoutRowsPrintsNothing)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("labels.pdf"));
    TitledBooks books({"Dune"});
    QVariantMap empty = LabelTemplates::letterThirty();
    empty.insert(VLLabelTemplate::numberOfRowsKey, 0);
    // Zero rows and an empty dictionary end the same way: no pages, a null rectangle, and a print
    // call that returns false and leaves no file.
    for (const QVariantMap &label : {empty, QVariantMap()}) {
        VLLabelItemPrintView view(books.items, "title", label);
        EXPECT_EQ(view.pageCount(), 0);
        EXPECT_EQ(view.rectForItem(0), QRectF());
        EXPECT_FALSE(view.print(printer));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("labels.pdf")));
}
