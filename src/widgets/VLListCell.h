#pragma once

#include <QImage>
#include <QString>
#include <QStyledItemDelegate>

// The cell form of a sidebar row, for the sidebar's name column: the list's icon in a strip at the
// left, its name with a faint embossed shadow, and under it either what the library holds (its own
// row) or the list's share as a bar with its number of items; a dotted line separates the rows.
// The owner sets the fields for each row before it is drawn.
class VLListCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool isMainList() const { return m_isMainList; }
    quint64 amount() const { return m_amount; }
    quint64 total() const { return m_total; }
    qreal alphaMultiplier() const { return m_alphaMultiplier; }
    QString mediaCountString() const { return m_mediaCountString; }
    QImage image() const { return m_image; }
    void setIsMainList(bool isMainList) { m_isMainList = isMainList; }
    void setAmount(quint64 amount) { m_amount = amount; }
    void setTotal(quint64 total) { m_total = total; }
    void setAlphaMultiplier(qreal multiplier) { m_alphaMultiplier = multiplier; }
    void setMediaCountString(const QString &text) { m_mediaCountString = text; }
    void setImage(const QImage &image) { m_image = image; }

    // Draws a row's cell in its frame; a highlighted one is selected. The background is filled
    // behind the icon strip only when a colour is given.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title, bool highlighted,
        const QColor &textColor, const QColor &background = QColor()) const;

    // The part of a row the name is edited in: all but the icon strip.
    static QRect editingFrame(const QRect &frame);

    // The colour the name is edited in.
    QColor editingTextColor() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawBar(QPainter &painter, const QRectF &lower, const QColor &textColor) const;

    bool m_isMainList = false;
    quint64 m_amount = 0;
    quint64 m_total = 0;
    qreal m_alphaMultiplier = 1;
    QString m_mediaCountString;
    QImage m_image;
};
