/*
 * A combo box that takes its size from a second, hidden combo box and leaves its painting to a
 * cell. Changes to the items announce a new size, and sizeHint() then refills the helper.
 */
#include "widgets/VLPopUpButtonRounded.h"

#include <QAbstractItemModel>
#include <QPainter>

VLPopUpButtonRounded::VLPopUpButtonRounded(QWidget *parent)
    : QComboBox(parent)
    , m_sizingButton(std::make_unique<QComboBox>())
{
    // Makes the helper's size follow its present items; by default a combo box keeps the width of
    // its first showing.
    m_sizingButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const auto itemsChanged = [this] { updateGeometry(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, itemsChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, itemsChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, itemsChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, itemsChanged);
}

VLPopUpButtonRounded::~VLPopUpButtonRounded() = default;

QSize VLPopUpButtonRounded::sizeHint() const
{
    QComboBox &sizing = *m_sizingButton;
    // Refilled at each call, so the helper cannot hold stale titles; only the texts are copied.
    sizing.clear();
    for (int index = 0; index < count(); ++index)
        sizing.addItem(itemText(index));
    sizing.adjustSize();
    return sizing.size();
}

void VLPopUpButtonRounded::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    m_cell.drawWithFrame(painter, QRectF(rect()), currentIndex() >= 0 ? currentText() : QString(), isEnabled());
}
