#pragma once

#include <QList>
#include <QPageLayout>
#include <memory>

#include "print/VLPagedPrintView.h"
#include "print/VLSingleItemPrintView.h"

class VLItem;

// Prints every item on a page of its own, in the order given: the kind's page form filled for the
// item, drawn inside a light rounded border on the library's paper.
class VLSingleItemPrintController : public VLPagedPrintView
{
public:
    // Inset of the border from each edge of the paper, and of the form from the border.
    static constexpr double borderInset = 36.0;
    static constexpr double formInset = 18.0;
    static constexpr double borderRadius = 5.0;

    // No page form, and so nothing printed, for an item type without one.
    VLSingleItemPrintController(const QString &itemType, const QPageLayout &printInfo);

    VLSingleItemPrintView *view() const { return m_view.get(); }
    const QList<VLItem *> &items() const { return m_items; }
    void handleItems(const QList<VLItem *> &items) { m_items = items; }

    // Fills the form for page `page` (from 0); answers the area of the paper it is drawn in.
    QRectF rectForPage(int page) const;
    // The light rounded rectangle inside the paper's edges.
    void drawPageBorderWithSize(QPainter &painter, const QSizeF &paper) const;

    // VLPagedPrintView
    int pageCount() const override { return m_view ? int(m_items.size()) : 0; }
    QPageSize pageSize() const override { return m_printInfo.pageSize(); }
    QPageLayout pageLayout() const override { return m_printInfo; }
    void drawPage(QPainter &painter, int page) const override;

private:
    std::unique_ptr<VLSingleItemPrintView> m_view;
    QList<VLItem *> m_items;
    QPageLayout m_printInfo;
};
