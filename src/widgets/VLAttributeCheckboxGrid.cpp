/*
 * Shows sorted attributes as check boxes in a fixed grid. The constructor makes every cell once,
 * and setAttributes() only relabels, shows and hides them, so tags and signal connections last as
 * long as the grid. m_attributes keeps the sorted keys, and a tag is the index into both it and
 * m_cells, which the checking methods rely on. The menu actions only emit requests; ticks are then
 * set through setCheckedKeys() or setAllChecked().
 */
#include "widgets/VLAttributeCheckboxGrid.h"

#include <QCollator>
#include <QLocale>
#include <QMenu>
#include <algorithm>
#include <numeric>

#include "foundation/VLFont.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLCheckboxButton.h"

namespace {

constexpr int cellPadding = 8;
constexpr int menuFontSize = 12;

} // namespace

VLAttributeCheckboxGrid::VLAttributeCheckboxGrid(QWidget *parent, int rowCount, int columnCount)
    : QWidget(parent)
    , m_rowCount(std::max(rowCount, 1))
    , m_columnCount(std::max(columnCount, 1))
    , m_menu(new QMenu(this))
{
    for (int tag = 0; tag < m_rowCount * m_columnCount; ++tag) {
        auto *cell = new VLCheckboxButton(this);
        cell->setObjectName(QStringLiteral("attributeCell%1").arg(tag));
        // clicked() comes from the user, not from setChecked(), so setting ticks from code emits
        // no cellClicked().
        connect(cell, &QAbstractButton::clicked, this, [this, tag](bool checked) { Q_EMIT cellClicked(tag, checked); });
        m_cells << cell;
    }
    m_menu->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), menuFontSize));
    m_selectAll = m_menu->addAction(VLLocalizedString(QStringLiteral("Select All")));
    m_selectNone = m_menu->addAction(VLLocalizedString(QStringLiteral("Select None")));
    connect(m_selectAll, &QAction::triggered, this, &VLAttributeCheckboxGrid::selectAllRequested);
    connect(m_selectNone, &QAction::triggered, this, &VLAttributeCheckboxGrid::selectNoneRequested);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &position) { m_menu->popup(mapToGlobal(position)); });
    // The cells pass their context-menu clicks on to the grid.
    for (VLCheckboxButton *cell : std::as_const(m_cells))
        cell->setContextMenuPolicy(Qt::NoContextMenu);
    // Hides the still empty cells and gives the grid its first size.
    setAttributes({}, {});
}

void VLAttributeCheckboxGrid::setAttributes(const QStringList &keys, const QStringList &titles)
{
    // Sorts indices instead of the keys, so that each key keeps its title: the titles "Year",
    // "Artist" give the order 1, 0. A missing title reads as empty.
    QList<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator(QLocale {});
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        const int byTitle = collator.compare(titles.value(left), titles.value(right));
        return byTitle != 0 ? byTitle < 0 : keys.at(left) < keys.at(right);
    });

    m_attributes.clear();
    QStringList sortedTitles;
    for (qsizetype index : order) {
        m_attributes << keys.at(index);
        sortedTitles << titles.value(index);
    }
    for (int tag = 0; tag < m_cells.size(); ++tag) {
        VLCheckboxButton *cell = m_cells.at(tag);
        const bool used = tag < sortedTitles.size();
        cell->setText(used ? sortedTitles.at(tag) : QString());
        cell->setChecked(false);
        cell->setEnabled(used);
        // An empty cell draws nothing.
        cell->setVisible(used);
    }
    layOutCells();
}

VLCheckboxButton *VLAttributeCheckboxGrid::cell(int tag) const
{
    return tag >= 0 && tag < m_cells.size() ? m_cells.at(tag) : nullptr;
}

int VLAttributeCheckboxGrid::usedColumnCount() const
{
    // Rounds up: with 9 rows, 10 attributes give (10 + 8) / 9 = 2 columns, and none give 0.
    return int((m_attributes.size() + m_rowCount - 1) / m_rowCount);
}

void VLAttributeCheckboxGrid::layOutCells()
{
    int width = minimumCellWidth;
    int height = 0;
    // All cells get the size of the widest and tallest one, so the columns line up; new titles can
    // therefore change the size of the whole grid.
    for (const VLCheckboxButton *cell : std::as_const(m_cells)) {
        const QSize hint = cell->sizeHint();
        width = std::max(width, hint.width() + cellPadding);
        height = std::max(height, hint.height());
    }
    m_cellSize = QSize(width, height + 2);
    for (int tag = 0; tag < m_cells.size(); ++tag) {
        // With 9 rows, tag 10 lands in column 1, row 1.
        const int column = tag / m_rowCount;
        const int row = tag % m_rowCount;
        m_cells.at(tag)->setGeometry(
            column * m_cellSize.width(), row * m_cellSize.height(), m_cellSize.width(), m_cellSize.height());
    }
    resize(m_cellSize.width() * m_columnCount, m_cellSize.height() * m_rowCount);
}

void VLAttributeCheckboxGrid::centreInWidth(int windowWidth)
{
    // Only the columns holding a title count, so a short list stands in the middle.
    const double x = (windowWidth - double(m_cellSize.width()) * usedColumnCount()) * 0.5;
    // A grid too wide for the window gets a negative x and overhangs evenly: three used columns of
    // 120 in a width of 300 give (300 - 360) * 0.5 = -30.
    move(int(x), y());
}

void VLAttributeCheckboxGrid::setCheckedKeys(const QStringList &keys)
{
    // Cells past the last attribute have no key; the size test comes first so that at() stays in
    // range.
    for (int tag = 0; tag < m_cells.size(); ++tag)
        m_cells.at(tag)->setChecked(tag < m_attributes.size() && keys.contains(m_attributes.at(tag)));
}

void VLAttributeCheckboxGrid::setAllChecked(bool checked)
{
    for (int tag = 0; tag < m_attributes.size(); ++tag)
        m_cells.at(tag)->setChecked(checked);
}
