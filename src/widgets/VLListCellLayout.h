#pragma once

class QColor;
class QLayout;
class QWidget;

// The layout both kinds of sidebar row share: the icon at the left, centred, the texts beside it,
// and a one-pixel separator line of the given colour along the bottom.
namespace VLListCellLayout {

void layOut(QWidget *cell, QWidget *icon, QLayout *texts, QWidget *separator, const QColor &separatorColor);

} // namespace VLListCellLayout
