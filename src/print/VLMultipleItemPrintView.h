#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "document/VLItemStatistics.h"
#include "print/VLPagedPrintView.h"
#include "print/VLPrintColumn.h"

class VLDocument;
class VLItem;

// The items as a table, one row per item and one column per column of a layout, stretched to the
// printable width. Every page has a header band (header text and date), a dark bar of column
// titles, the rows that fit, and a footer band (list name, page count, statistics of the printed
// items).
//
// The view is one strip of pages stacked from the top, measured in points with y growing upward
// from its bottom edge: the geometry below is given that way and turned into each page's own
// coordinates in one place when a page is drawn.
class VLMultipleItemPrintView : public VLPagedPrintView
{
public:
    // Page count, in pages of the strip, and where each row ends.
    struct Pagination
    {
        int numberOfPages = 1;
        // Per item: the distance from the top of the strip down to the bottom edge of its row.
        QList<double> itemY;
    };

    static constexpr double leftMargin = 18.0;
    static constexpr double rightMargin = 18.0;
    static constexpr double topMargin = 18.0;
    static constexpr double bottomMargin = 36.0;
    static constexpr double minimumRowHeight = 10.0;
    // Between a column's edges and its text.
    static constexpr double cellInset = 2.0;
    static constexpr double lineWidth = 0.5;
    static constexpr double titleBarRadius = 5.0;

    // The paper and its printable area come from the page settings; a missing list name or header
    // is the empty text.
    VLMultipleItemPrintView(const QList<VLItem *> &items, const QVariantList &columnArray, const QString &listName,
        const QString &headerString, bool shouldPrintDate, const QPageLayout &printInfo, VLDocument *document);

    const QList<VLItem *> &items() const { return m_items; }
    const QStringList &keys() const { return m_keys; }
    const QStringList &titles() const { return m_titles; }
    // The printed columns in column order, with their widths in points.
    const QList<VLPrintColumn> &columns() const { return m_columns; }
    QString listName() const { return m_listName; }
    QString headerString() const { return m_headerString; }
    bool shouldPrintDate() const { return m_shouldPrintDate; }
    double contentWidth() const { return m_contentWidth; }
    double contentHeight() const { return m_contentHeight; }
    QFont titleFont() const { return m_titleFont; }
    QFont textFont() const { return m_textFont; }

    // Measures every row and places the rows on pages, once: the first question about pages or
    // geometry asks for it.
    void calculateMetrics() const;
    bool hasBeenSetup() const { return m_hasBeenSetup; }
    double titleHeight() const;
    const QList<double> &itemHeights() const;
    // Indexed by item.
    const QList<double> &itemYDictionary() const;
    int numberOfPages() const;
    // The strip's size: the printable width and every page's height.
    QSizeF frameSize() const;

    // The tallest of the texts wrapped at their columns' widths less the insets; at least 10.
    double heightForStrings(const QStringList &texts, const QList<int> &columns, const QFont &font) const;
    // The tallest of the images scaled down to their columns' widths less the insets; at least 10.
    double heightForImages(const QList<QSizeF> &images, const QList<int> &columns) const;
    static double heightForImage(const QSizeF &image, double width);
    // The rows one under another from each page's title bar; a row reaching the page's content
    // height, or ending exactly there, opens the next page.
    static Pagination paginate(const QList<double> &heights, double titleHeight, double contentHeight);

    // Rectangles of the strip, y upward. Pages are counted from 1 for rectForPage() and from 0
    // for the parts of a page.
    QRectF rectForPage(int page) const;
    QRectF rectForHeader(int page) const;
    QRectF rectForTitle(int page) const;
    QRectF rectForFooter(int page) const;
    QRectF rectForPageNumbers(int page) const;
    QRectF rectForStatistics(int page) const;
    QRectF rectForItem(int item) const;
    // "Page 2 of 5" for the page (from 0).
    QString pageCountString(int page) const;
    // A strip rectangle as the painter of drawRect() sees it: y downward from the strip's top.
    QRectF flipped(const QRectF &rect) const;

    // Draws every part of the strip that meets the dirty rectangle (strip coordinates, y upward)
    // on a painter whose origin is the strip's top-left corner, y downward, one unit a point.
    void drawRect(QPainter &painter, const QRectF &dirty) const;

    // VLPagedPrintView
    int pageCount() const override { return numberOfPages(); }
    QPageSize pageSize() const override { return m_printInfo.pageSize(); }
    QPageLayout pageLayout() const override { return m_printInfo; }
    void drawPage(QPainter &painter, int page) const override;

private:
    void setUp() const;
    double pageHeight() const;
    double stripTop() const;
    // Where column j begins, from the left edge of the table.
    double columnOffset(int column) const;
    QImage cellImage(const VLItem &item, const VLPrintColumn &column) const;
    double rowHeight(const VLItem &item) const;

    void drawTitleBar(QPainter &painter, int page) const;
    void drawRow(QPainter &painter, int item) const;
    void drawDividers(QPainter &painter, const QRectF &row) const;
    void drawPageBands(QPainter &painter, const QRectF &dirty) const;
    // The document's statistics line over the printed items, made on first use.
    QList<VLItemStatistics::Run> statisticsRuns() const;

    QList<VLItem *> m_items;
    QPointer<VLDocument> m_document;
    QString m_listName;
    QString m_headerString;
    bool m_shouldPrintDate = false;
    QPageLayout m_printInfo;
    double m_contentWidth = 0.0;
    double m_contentHeight = 0.0;
    QStringList m_keys;
    QStringList m_titles;
    QList<VLPrintColumn> m_columns;
    QFont m_titleFont;
    QFont m_textFont;

    // Worked out on the first question that needs them.
    mutable bool m_hasBeenSetup = false;
    mutable double m_titleHeight = minimumRowHeight;
    mutable QList<double> m_itemHeights;
    mutable Pagination m_pagination;
    mutable std::optional<QList<VLItemStatistics::Run>> m_statistics;
};
