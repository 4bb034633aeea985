/*
 * Paints a table cell as a pop-up button and edits it with a real one. Both take their item from
 * the model's edit value, an index into the items given at construction, and the editor writes its
 * index back under the same role.
 */
#include "import/VLImportPopUpCell.h"

#include <QApplication>
#include <QPainter>

#include "widgets/VLPopUpButtonRounded.h"

VLImportPopUpCell::VLImportPopUpCell(const QStringList &items, const QFont &font, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(items)
{
    m_cell.setFont(font);
}

void VLImportPopUpCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row's background as any cell has it, then the button instead of the text.
    QStyleOptionViewItem background = option;
    // This fills in the text along with the colours, so the text has to be cleared after it, or it
    // would show behind the button.
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    // An index outside the list gives an empty title: with three items, 1 gives the second title
    // and -1 gives none.
    const QString title = m_items.value(index.data(Qt::EditRole).toInt(), QString());
    const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
    painter->save();
    m_cell.drawWithFrame(*painter, QRectF(option.rect.adjusted(1, 1, -1, -1)), title, enabled);
    painter->restore();
}

QWidget *VLImportPopUpCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto *button = new VLPopUpButtonRounded(parent);
    button->setObjectName(QStringLiteral("popUpCellEditor"));
    button->cell().setFont(m_cell.font());
    button->cell().setControlSize(m_cell.controlSize());
    button->setFont(m_cell.font());
    button->addItems(m_items);
    auto *self = const_cast<VLImportPopUpCell *>(this);
    // The signal comes from the user's choice, not from setCurrentIndex(), so loading the editor
    // commits nothing. The value is committed before the editor closes, and chosen() comes last,
    // so its listeners find the new index in the model.
    connect(button, &QComboBox::activated, self, [self, button] {
        Q_EMIT self->commitData(button);
        Q_EMIT self->closeEditor(button);
        Q_EMIT self->chosen();
    });
    return button;
}

void VLImportPopUpCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *button = qobject_cast<QComboBox *>(editor))
        button->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void VLImportPopUpCell::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *button = qobject_cast<QComboBox *>(editor);
    // An index of -1 means the button has no current item; the model then keeps its value.
    if (button && button->currentIndex() >= 0)
        model->setData(index, button->currentIndex(), Qt::EditRole);
}

void VLImportPopUpCell::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    editor->setGeometry(option.rect);
}
