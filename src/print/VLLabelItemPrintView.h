#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "print/VLLabelTemplate.h"
#include "print/VLPagedPrintView.h"

class VLItem;

// Sheets of labels: one label per item that has a value for the attribute, filling the cells of
// each sheet in the template's fill order from its start position on the first sheet. Every sheet
// is one page of the template's paper, which the printer keeps for the library's later prints.
class VLLabelItemPrintView : public VLPagedPrintView
{
public:
    // Where a label position lies: its sheet (from 0) and its cell there.
    struct Position
    {
        qint64 sheet = 0;
        VLLabelTemplate::Cell cell;
        bool operator==(const Position &) const = default;
    };

    // The template carries "startIndex" and "startIndexFlag" besides the paper and the grid.
    VLLabelItemPrintView(const QList<VLItem *> &items, const QString &attributeKey, const QVariantMap &labelDictionary);

    // The label texts in item order; items without a printable value have none.
    const QStringList &items() const { return m_items; }
    QString attributeKey() const { return m_attributeKey; }
    QVariantMap labelDictionary() const { return m_labelDictionary; }
    // None when the template has no rows or no columns: such a view prints nothing.
    const std::optional<VLLabelTemplate> &labelTemplate() const { return m_template; }
    qint64 startIndex() const { return m_startIndex; }
    bool startIndexFlag() const { return m_startIndexFlag; }
    // The texts plus the start position.
    qint64 itemCount() const { return m_items.size() + m_startIndex; }
    // One sheet at least, even without texts; none without a usable template.
    int numberOfPages() const;

    // Position j, counted from the first cell of the first sheet.
    Position positionForIndex(qint64 j) const;
    // The cell of text i on its page, in points from the page's top-left corner.
    QRectF rectForItem(qint64 i) const;

    // VLPagedPrintView
    int pageCount() const override { return numberOfPages(); }
    QPageSize pageSize() const override;
    void drawPage(QPainter &painter, int page) const override;

private:
    QStringList m_items;
    QString m_attributeKey;
    QVariantMap m_labelDictionary;
    std::optional<VLLabelTemplate> m_template;
    VLLabelTemplate::Page m_page;
    qint64 m_startIndex = 0;
    bool m_startIndexFlag = false;
};
