#pragma once

#include <QLinearGradient>
#include <QList>
#include <QString>
#include <QWidget>

#include "widgets/VLDetailItemSource.h"
#include "widgets/VLItemChangeNotifier.h"

class QLabel;
class VLDraggableImageView;
class VLItem;
class VLTwiddleView;

// The detail pane's view of one item: the cover well on top, the kind's main fields as labelled
// read-only texts under it, then the first text section and, as far as the height allows, up to five
// more sections of the same size stacked below it, each opening on a text not shown above it. The
// background is a left-to-right gradient of the current look's two detail colours. The sections
// take the item from this view, which is their item source.
class VLSingleItemDetailView : public QWidget, public VLDetailItemSource
{
    Q_OBJECT

public:
    // One labelled field: the label as shown and the item attribute it shows.
    struct Field
    {
        QString label;
        QString key;
    };

    static constexpr int extraSectionLimit = 5;
    static constexpr int sectionHeight = 120;

    explicit VLSingleItemDetailView(const QList<Field> &fields, QWidget *parent = nullptr);
    ~VLSingleItemDetailView() override;

    VLItem *item() const { return m_item; }
    VLDraggableImageView *coverView() const { return m_coverView; }
    VLTwiddleView *twiddleView() const { return m_twiddleView; }
    // The six sections: the first, then the five that may show below it.
    const QList<VLTwiddleView *> &viewArray() const { return m_viewArray; }
    // The extra sections shown now, top to bottom.
    const QList<VLTwiddleView *> &displayedViewArray() const { return m_displayedViewArray; }
    const QLinearGradient &backgroundGradient() const { return m_backgroundGradient; }
    // The text a field shows now; empty for a field the view does not have.
    QString fieldText(const QString &key) const;
    // How many extra sections fit in the room below the first section (the pane's bottom margin
    // included): whole sections of the first one's height, none to five.
    static int extraSectionsForRoom(int room, int sectionHeight);
    // Where the first section sits; the extra ones follow below it.
    QRect firstSectionFrame() const;

    void handleItem(VLItem *item);
    void updateBackground();
    // Stops every section following the item; the owner calls it when the window closes.
    void close();

    VLItem *shownItem() const override { return m_item; }
    VLItemChangeNotifier *itemChangeNotifier() override { return &m_notifier; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void viewWasResized();
    void lookChanged();
    void showFields();

    VLItem *m_item = nullptr;
    VLItemChangeNotifier m_notifier;
    VLDraggableImageView *m_coverView;
    VLTwiddleView *m_twiddleView;
    QWidget *m_fieldsView;
    QList<Field> m_fields;
    QList<QLabel *> m_fieldLabels;
    QList<QLabel *> m_fieldValues;
    QList<VLTwiddleView *> m_viewArray;
    QList<VLTwiddleView *> m_displayedViewArray;
    QLinearGradient m_backgroundGradient;
};
