/*
 * Draws and edits the cells of the editor's list tables. A pop-up column looks like a pop-up
 * button only in a selected row; elsewhere it is painted as text, and an empty cell shows its grey
 * placeholder. Painting asks popUpUsesHUD for the look and records the answer, which lastDrawnHUD
 * reports afterwards. Editing a pop-up column exchanges title indexes with the model through the
 * edit role, and other columns are left to the base delegate.
 */
#include "editor/VLEditorListCell.h"

#include <QComboBox>
#include <QPainter>

#include "editor/VLEditorListModel.h"
#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLPopUpButtonCell.h"
#include "widgets/VLTableView.h"

namespace {

const VLEditorListModel *listModel(const QModelIndex &index)
{
    // Null when the index is invalid or belongs to another kind of model, so callers test the
    // result before using it.
    return qobject_cast<const VLEditorListModel *>(index.model());
}

// The pop-up's font: the system font at the small size, as the platform's mini controls have it.
constexpr qreal popUpFontSize = 11;

} // namespace

VLEditorListCell::VLEditorListCell(VLTableView *tableView)
    : VLTableCellDelegate(tableView)
    , m_tableView(tableView)
{
}

bool VLEditorListCell::isPopUp(const QModelIndex &index) const
{
    const VLEditorListModel *model = listModel(index);
    return model && model->description().columns.value(index.column()).kind == VLEditorTableColumn::Kind::PopUp;
}

bool VLEditorListCell::drawsPopUp(const QModelIndex &index) const
{
    // The whole row has to be selected, not just this cell. The selection model is tested first
    // because a view without a model has none.
    if (!isPopUp(index) || !m_tableView->selectionModel()
        || !m_tableView->selectionModel()->isRowSelected(index.row(), index.parent()))
        return false;
    return true;
}

std::optional<bool> VLEditorListCell::popUpUsesHUD(const QModelIndex &index) const
{
    if (!drawsPopUp(index))
        return std::nullopt;
    // An open cell editor stands in the view as the index's widget.
    const bool edited = m_tableView->currentIndex() == index && m_tableView->indexWidget(index);
    // Editing or dragging switches the HUD look off. With row 2 selected the answer is true; once
    // row 2 is among the dragged rows it is false, and for an unselected row there is none.
    const bool dragged = m_tableView->draggedRows() && m_tableView->draggedRows()->contains(index.row());
    return !edited && !dragged;
}

std::optional<bool> VLEditorListCell::lastDrawnHUD(const QModelIndex &index) const
{
    const auto found = m_drawnHUD.constFind(QPersistentModelIndex(index));
    return found == m_drawnHUD.cend() ? std::nullopt : std::optional<bool>(*found);
}

void VLEditorListCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base fills the option first, so the table's own font replaces the one it chose.
    VLTableCellDelegate::initStyleOption(option, index);
    if (const VLEditorListModel *model = listModel(index))
        option->font = VLFont::fontWithName(model->description().fontName, model->description().fontSize);
}

void VLEditorListCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Forget the previous look before deciding again, or a cell now painted as text would still
    // report its old pop-up. Persistent indexes keep the record with its row when rows move.
    m_drawnHUD.remove(QPersistentModelIndex(index));
    if (const std::optional<bool> hud = popUpUsesHUD(index)) {
        VLPopUpButtonCell cell;
        cell.setUsingHUD(*hud);
        cell.setShouldPinArrows(true);
        cell.setFont(VLFont::systemFontOfSize(popUpFontSize));
        // The insets leave more room on the right: a cell of 100 by 20 gives a button of 94 by 18.
        cell.drawWithFrame(*painter, QRectF(option.rect).adjusted(2, 1, -4, -1),
            index.data(VLEditorListModel::RawValueRole).toString(), option.state.testFlag(QStyle::State_Enabled));
        m_drawnHUD.insert(QPersistentModelIndex(index), *hud);
        return;
    }
    const QString placeholder = index.data(VLEditorListModel::PlaceholderRole).toString();
    if (placeholder.isEmpty() || !index.data(Qt::DisplayRole).toString().isEmpty()) {
        VLTableCellDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem grey = option;
    // Has to come before the placeholder is set, since it fills the option's text from the index
    // and would overwrite it.
    initStyleOption(&grey, index);
    grey.text = placeholder;
    grey.palette.setColor(QPalette::Text, VLNamedColors::color(VLNamedColors::Name::Gray));
    QStyle *style = grey.widget ? grey.widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &grey, painter, grey.widget);
}

QWidget *VLEditorListCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isPopUp(index))
        return VLTableCellDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    box->setFont(VLFont::systemFontOfSize(popUpFontSize));
    // isPopUp has already shown that the model is a list model, so the pointer needs no test here.
    box->addItems(listModel(index)->description().columns.at(index.column()).popUpTitles);
    // A choice is taken as it is made, as the platform's pop-up cells do.
    connect(box, &QComboBox::activated, this, [this, box] {
        // createEditor is const but the delegate's signals are not, hence the cast.
        auto *self = const_cast<VLEditorListCell *>(this);
        // Commit before closing, because the value is read from the box. The activated signal
        // comes from the user's choice and not from setCurrentIndex, so filling the box does not
        // close it.
        Q_EMIT self->commitData(box);
        Q_EMIT self->closeEditor(box);
    });
    return box;
}

void VLEditorListCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor); box && isPopUp(index)) {
        // The edit role holds the position in the titles, not the text that is drawn. A value that
        // is not a number reads as 0, the first title.
        box->setCurrentIndex(index.data(Qt::EditRole).toInt());
        return;
    }
    VLTableCellDelegate::setEditorData(editor, index);
}

void VLEditorListCell::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor); box && isPopUp(index)) {
        // Writes the position back, the counterpart of setEditorData: choosing the third title
        // stores 2.
        model->setData(index, box->currentIndex(), Qt::EditRole);
        return;
    }
    VLTableCellDelegate::setModelData(editor, model, index);
}
