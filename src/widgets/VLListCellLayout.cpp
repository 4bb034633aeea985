/*
 * Arranges a row's widgets in two nested layouts, the outer one installed on the cell, which must
 * not have a layout yet.
 */
#include "widgets/VLListCellLayout.h"

#include <QBoxLayout>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace VLListCellLayout {

void layOut(QWidget *cell, QWidget *icon, QLayout *texts, QWidget *separator, const QColor &separatorColor)
{
    separator->setFixedHeight(1);
    // A plain QWidget paints its Window colour only with this on; without it the line would not
    // show.
    separator->setAutoFillBackground(true);
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, separatorColor);
    separator->setPalette(separatorPalette);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(3, 2, 6, 2);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    auto *outer = new QVBoxLayout(cell);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The stretch gives spare height to the row, keeping the separator at the bottom.
    outer->addLayout(row, 1);
    outer->addWidget(separator);
}

} // namespace VLListCellLayout
