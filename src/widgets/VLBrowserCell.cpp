/*
 * Paints one row of a browser column and fixes its height. paint() works in layers, and each
 * covers what lies below it: the count bar, the selection, the count, the title, the picture and
 * last the arrow. What is drawn comes from the model's roles; the leaf role decides between a
 * value, with bar and count, and an attribute, with an arrow. The appearance, the selected state
 * and the key focus together choose colours and fonts.
 */
#include "widgets/VLBrowserCell.h"

#include <QPainter>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserColumnModel.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLTableView.h"

namespace {

const QString arrowImageName = QStringLiteral("browserArrowRight");

QColor whiteLevel(qreal level, qreal alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

} // namespace

VLGradientColors VLBrowserCell::unfocusedSelectionColors()
{
    return {QColor(173, 187, 209), QColor(150, 161, 183), QColor(168, 183, 205), QColor(157, 174, 199)};
}

QString VLBrowserCell::countText(quint64 amount)
{
    // The formatter takes a double, which holds whole numbers exactly up to 2^53.
    return VLBrowser::countFormatter().stringFromNumber(double(amount));
}

QSize VLBrowserCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Only the height is fixed; the width is whatever the view offers. The column's view is set to
    // uniform item sizes, so the height must not depend on the index.
    return QSize(option.rect.width(), rowHeight);
}

void VLBrowserCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRectF frame = option.rect;
    const bool light = VLCategory::isLightAppearance();
    const bool highlighted = option.state & QStyle::State_Selected;
    const bool focused = VLTableView::hasKeyFocus(option.widget);
    const bool isLeaf = index.data(VLBrowserColumnModel::IsLeafRole).toBool();
    const quint64 amount = index.data(VLBrowserColumnModel::AmountRole).toULongLong();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A value with no items gets no bar at all, not even an outline.
    if (isLeaf && amount != 0)
        drawCountBar(*painter, frame, amount, index.data(VLBrowserColumnModel::TotalRole).toULongLong(), light);

    if (highlighted) {
        // The window's own colours are used only while the column has the key focus and the window
        // is a gradient colour provider. In every other case colors stays empty and value_or()
        // supplies the unfocused set. That set is opaque, so it hides the count bar of the
        // selected row.
        std::optional<VLGradientColors> colors;
        if (focused && option.widget)
            if (auto *provider = dynamic_cast<VLGradientColorProvider *>(option.widget->window()))
                colors = provider->itemListsTableViewGradientColorDictionary();
        drawSelection(*painter, frame, colors.value_or(unfocusedSelectionColors()));
    }

    const QColor label = VLNamedColors::color(VLNamedColors::Name::Label);
    if (isLeaf) {
        painter->setFont([&] {
            QFont font = VLFont::systemFontOfSize(highlighted ? 9 : 8);
            font.setBold(highlighted);
            return font;
        }());
        painter->setPen(VLNamedColors::color(VLNamedColors::Name::SecondaryLabel));
        painter->drawText(frame.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, countText(amount));
    }

    const QSize arrowSize = VLNamedImages::naturalSize(arrowImageName);
    const QString title = index.data(Qt::DisplayRole).toString();
    if (!title.isEmpty()) {
        QRectF titleRect(frame.x() + 2, frame.y(), frame.width() - 2, frame.height());
        // An attribute's title gives up the arrow's width, so that a long title is cut before it
        // runs far under the arrow.
        if (!isLeaf)
            titleRect.setWidth(titleRect.width() - arrowSize.width());
        QFont font = option.font;
        if (highlighted) {
            font.setPixelSize(11);
            font.setBold(true);
        }
        painter->setFont(font);
        painter->setPen(light && highlighted && focused ? QColor(Qt::white) : label);
        // Measured with the font set just above, as the bold 11 pixel font of a selected row needs
        // other room than the plain one.
        const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, titleRect.width());
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    if (!picture.isNull()) {
        // A picture is shrunk to the row but never enlarged, and its width keeps the proportion:
        // 60 by 24 in a row of 18 becomes 45 by 18. The division is sound because a picture that
        // is not null has a height.
        const qreal height = std::min<qreal>(picture.height(), frame.height());
        const qreal width = picture.width() * height / picture.height();
        const QRectF target(frame.x() + 2, frame.y() + (frame.height() - height) / 2, width, height);
        // Darken keeps the darker value of each channel, so white parts of the picture vanish on a
        // light row. Plus adds the channels, so black parts vanish on a dark or selected one.
        painter->setCompositionMode(
            light && !highlighted ? QPainter::CompositionMode_Darken : QPainter::CompositionMode_Plus);
        painter->drawImage(target, picture);
        // The arrow must be drawn in the normal mode again.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    if (!isLeaf && !arrowSize.isEmpty()) {
        // The factor 1.2 leaves a fifth of the arrow's width free at the right edge: in a row 100
        // wide an arrow of 10 starts at 88 and ends at 98.
        const int x = int(std::lround(frame.x() + frame.width() - 1.2 * arrowSize.width()));
        const int y = int(std::lround(frame.y() + (frame.height() - arrowSize.height()) / 2));
        VLNamedImages::draw(*painter, arrowImageName, QRect(QPoint(x, y), arrowSize));
    }
    painter->restore();
}

// The bar stands at the right edge and is as wide as the value's share of the total: with a width
// of 200, 50 of 200 items give an offset of 150 and a bar of 50. An amount above the total is
// clamped to the full width, and a total of 0 gives a bar without width.
void VLBrowserCell::drawCountBar(QPainter &painter, const QRectF &frame, quint64 amount, quint64 total, bool light)
{
    const qreal width = frame.width();
    const qreal offset = total == 0 ? width : std::clamp(width * (1 - double(amount) / double(total)), 0.0, width);
    // The half pixel at top and bottom puts the one pixel outline on pixel centres, where
    // antialiasing does not smear it over two rows.
    const QRectF bar(frame.x() + offset, frame.y() + 0.5, width - offset, frame.height() - 1);
    const QPainterPath path = VLCategory::bezierPathWithRoundedRectFlatRight(bar, barCornerRadius);
    if (path.isEmpty())
        return;
    // The dark levels mirror the light ones: 1 - 0.97 is 0.03, and 1 - 0.85 is 0.15.
    const qreal top = light ? 0.97 : 0.03;
    const qreal bottom = light ? 0.85 : 0.15;
    // The Part's first level is at the top of the flipped cell; the fill starts at the bottom.
    VLCategory::linearGradientFillWithStartColor(path, painter, whiteLevel(bottom, 0.8), whiteLevel(top, 0.8));
    painter.setPen(QPen(whiteLevel(bottom, 1.0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void VLBrowserCell::drawSelection(QPainter &painter, const QRectF &frame, const VLGradientColors &colors)
{
    painter.fillRect(frame, colors.topLineColor);
    painter.fillRect(QRectF(frame.x(), frame.y() + 1, frame.width(), frame.height() - 1), colors.bottomLineColor);
    QPainterPath gradient;
    gradient.addRect(QRectF(frame.x(), frame.y() + 1, frame.width(), frame.height() - 2));
    VLCategory::linearGradientFillWithStartColor(gradient, painter, colors.gradientEndColor, colors.gradientStartColor);
}
