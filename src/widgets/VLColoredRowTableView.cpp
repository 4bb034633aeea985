/*
 * Gives an item table its context menu, its column fitting and a header with indicator pictures.
 * Commands on items are not carried out here: the menu calls the data source, found through
 * itemDataSource both while the menu is built and again when an item is chosen. One menu object
 * serves the table's whole life and is refilled from the selection at each request. Fitting a
 * column measures its title and the raw values of all its rows, and leaves the width alone when a
 * value has no text to measure.
 */
#include "widgets/VLColoredRowTableView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "foundation/ImageCategory.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "foundation/VLRatingValueTransformer.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLColoredRowTableHeaderView.h"
#include "widgets/VLColoredRowTableViewDataSource.h"
#include "widgets/VLPictureMenuStyle.h"

namespace {

constexpr int highestRating = 5;
constexpr int printFromItemTableTag = 1;

// Room either side of a cell's text, as the item delegate leaves it.
constexpr qreal cellPadding = 6;

QFont menuFont()
{
    return VLFont::fontWithName(QStringLiteral("Helvetica"), 12);
}

// A value as the text fitting measures; nothing for a value that is no text, number or date.
std::optional<QString> measuredText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // The formatter takes a date with a time, so a plain date is measured as the start of its
        // day.
        return VLDateUtil::standardDateFormatter().stringFromDate(value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return VLDateUtil::standardDateFormatter().stringFromDate(value.toDateTime());
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toString();
    default:
        // Nothing is not the same as an empty text: contentWidth gives up the column for the first
        // and merely passes over the second.
        return std::nullopt;
    }
}

} // namespace

VLColoredRowTableView::VLColoredRowTableView(QWidget *parent)
    : VLDynamicSortableTableView(parent)
    , m_header(new VLColoredRowTableHeaderView(this))
    , m_menu(new QMenu(this))
{
    setAlternatingRowColors(true);
    setHorizontalHeader(m_header);
    // The header fits columns by the whole table's values, not by the rows that happen to be shown.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    // The picture for a rating stands at its number less one, so ratings 1 to 5 are at 0 to 4. A
    // conversion that yields no image still adds a null one, which keeps the later places right.
    const VLRatingValueTransformer ratings;
    for (int rating = 1; rating <= highestRating; ++rating)
        m_images.append(ratings.transformedValue(rating).value<QImage>());
    // Qt would otherwise merge neighbouring separators and hide those at either end of the menu.
    m_menu->setSeparatorsCollapsible(false);
}

void VLColoredRowTableView::setIndicatorImage(const QImage &image, int column)
{
    // A null image takes the column's entry out, so clearing an indicator leaves nothing behind.
    if (image.isNull())
        m_indicatorImages.remove(column);
    else
        m_indicatorImages.insert(column, image);
    // The header asks for the pictures while it paints, so a repaint is enough to show the change.
    m_header->viewport()->update();
}

VLColoredRowTableViewDataSource *VLColoredRowTableView::itemDataSource() const
{
    // The result is null without a data source and also for one that does not implement this
    // interface, so callers have to test it.
    return dynamic_cast<VLColoredRowTableViewDataSource *>(dataSource());
}

QAction *VLColoredRowTableView::addItem(QMenu *menu, const QString &title, const std::function<void()> &action)
{
    QAction *item = menu->addAction(title);
    item->setFont(menuFont());
    // With the table as the connection's context, a command cannot run once the table is gone. An
    // empty function leaves an item without a command.
    if (action)
        connect(item, &QAction::triggered, this, action);
    return item;
}

QMenu *VLColoredRowTableView::menuForEvent(const QPoint &position)
{
    Q_UNUSED(position);
    // The menu follows the selected rows, not the row under the pointer. Without a fully selected
    // row there is no menu.
    const int selectedRows = selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
    if (selectedRows == 0)
        return nullptr;
    // The submenus are the menu's children, which clearing its items leaves behind.
    for (QMenu *submenu : m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    // This deletes the actions the menu owns, so a pointer to an item of an earlier menu is no
    // longer valid.
    m_menu->clear();
    VLColoredRowTableViewDataSource *owner = itemDataSource();
    // Every command goes to whoever owns the rows at the time it is chosen.
    const auto send = [this](void (VLColoredRowTableViewDataSource::*message)()) {
        // The function returned holds copies of the table pointer and the message, so it can
        // outlive this method, as it must to run when the item is chosen.
        return [this, message] {
            if (VLColoredRowTableViewDataSource *current = itemDataSource())
                (current->*message)();
        };
    };
    using Owner = VLColoredRowTableViewDataSource;

    QAction *getInfo = addItem(m_menu, VLLocalizedString(QStringLiteral("Get Info")), send(&Owner::editItem));
    // This item needs a definite yes: it is dimmed without an owner and also when the owner gives
    // no answer.
    getInfo->setEnabled(owner && owner->selectionAllowsGetInfo().value_or(false));
    m_menu->addSeparator();
    // A command the owner cannot carry out now is dimmed, as the menu bar dims it.
    const auto follow = [owner](QAction *item, VLItemMenuCommand command) {
        // Here only a definite no dims the item; without an owner or an answer it stays enabled.
        item->setEnabled(!owner || owner->validateItemMenuCommand(command).value_or(true));
    };
    follow(addItem(m_menu, VLLocalizedString(QStringLiteral("Backfill Attributes…"), QStringLiteral("MainMenu")),
               send(&Owner::backfillItems)),
        VLItemMenuCommand::backfill);
    follow(addItem(m_menu, VLLocalizedString(QStringLiteral("Clear Attributes…"), QStringLiteral("MainMenu")),
               send(&Owner::clearAttributes)),
        VLItemMenuCommand::clearAttributes);
    m_menu->addSeparator();
    addRatingMenu();
    m_menu->addSeparator();
    const bool one = selectedRows == 1;
    addItem(m_menu,
        VLLocalizedString(one ? QStringLiteral("Open Item in Browser") : QStringLiteral("Open Items in Browser")),
        send(&Owner::openSelectedRowsInBrowser));
    // With several rows selected, or no URL to copy, the item is left out rather than dimmed.
    if (one && owner && owner->urlOfSelectedItem())
        addItem(m_menu, VLLocalizedString(QStringLiteral("Copy URL to Clipboard")),
            send(&Owner::copySelectedItemsURLToPasteboard));
    m_menu->addSeparator();
    addItem(m_menu, VLLocalizedString(QStringLiteral("Lock")), send(&Owner::lockItems));
    addItem(m_menu, VLLocalizedString(QStringLiteral("Unlock")), send(&Owner::unlockItems));
    m_menu->addSeparator();
    // The separator goes in with the submenu. Added without it, it would stand right after the
    // previous one, and both would show because collapsing is off.
    if (owner && owner->selectionAllowsShowInLists().value_or(false)) {
        addListsMenu(owner);
        m_menu->addSeparator();
    }
    addItem(m_menu, VLLocalizedString(QStringLiteral("Duplicate")), send(&Owner::duplicateItems));
    QAction *print = addItem(m_menu, QStringLiteral("%1…").arg(VLLocalizedString(QStringLiteral("Print"))), [this] {
        if (VLColoredRowTableViewDataSource *current = itemDataSource())
            current->printItems(printFromItemTableTag);
    });
    print->setData(printFromItemTableTag);
    follow(print, VLItemMenuCommand::print);
    m_menu->addSeparator();
    addItem(m_menu, VLLocalizedString(QStringLiteral("Autoresize Columns")), [this] { resizeAllColumnsToFit(); });
    // The menu stays the table's own and is refilled at the next request, so a caller must neither
    // delete it nor hold on to its items.
    return m_menu;
}

void VLColoredRowTableView::addRatingMenu()
{
    QMenu *ratingMenu = m_menu->addMenu(VLLocalizedString(QStringLiteral("Rating")));
    // The stars are drawn as large as they are made, not squeezed into the style's small square.
    auto *style = new VLPictureMenuStyle;
    // QWidget::setStyle does not take ownership, so the style is made the submenu's child and goes
    // when the submenu is deleted.
    style->setParent(ratingMenu);
    ratingMenu->setStyle(style);
    // The submenu's entry was made by addMenu and not by addItem, so it still needs the menu font;
    // it is the last action because it was just added.
    m_menu->actions().constLast()->setFont(menuFont());
    const QString none = VLLocalizedString(QStringLiteral("None"));
    // The stars stand as tall as the word beside them in the application's font.
    const qreal height = QFontMetricsF(QApplication::font()).boundingRect(none).height();
    // This gives six items: 0 is the word, and 3, for example, takes the picture at place 2.
    for (int rating = 0; rating <= highestRating; ++rating) {
        const auto choose = [this, rating] {
            if (VLColoredRowTableViewDataSource *current = itemDataSource())
                current->setRatingOfItems(rating);
        };
        QAction *item = addItem(ratingMenu, rating == 0 ? none : QString(), choose);
        item->setData(rating);
        if (rating > 0) {
            // Items above 0 have no text, only the picture. One whose picture comes out null stays
            // in the menu and still sets its rating.
            const QImage stars = VLCategory::imageWithHeight(m_images.value(rating - 1), height);
            if (!stars.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(stars)));
        }
    }
}

void VLColoredRowTableView::addListsMenu(VLColoredRowTableViewDataSource *owner)
{
    QMenu *listsMenu = m_menu->addMenu(VLLocalizedString(QStringLiteral("Lists")));
    m_menu->actions().constLast()->setFont(menuFont());
    // The library comes first and has an invalid variant for its list, which is what
    // locateItemInList receives when it is chosen. The owner's lists follow in the order given.
    QList<VLListMenuEntry> entries {{VLLocalizedString(QStringLiteral("Library")), QVariant()}};
    entries.append(owner->listsThatSelectedItemIsIn());
    for (const VLListMenuEntry &entry : entries) {
        // The list is copied into the function because the entries are gone when this method
        // returns, before an item can be chosen.
        QAction *item = addItem(listsMenu, entry.name, [this, list = entry.list] {
            if (VLColoredRowTableViewDataSource *current = itemDataSource())
                current->locateItemInList(list);
        });
        item->setData(entry.list);
    }
}

void VLColoredRowTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the chosen command runs later, from the event loop.
    if (QMenu *menu = menuForEvent(viewport()->mapFrom(this, event->pos())))
        menu->popup(event->globalPos());
}

Qt::DropActions VLColoredRowTableView::draggingSourceOperations(Qt::DropActions supportedActions) const
{
    Q_UNUSED(supportedActions);
    // Every operation inside the program; a drag cannot tell here where it will be dropped.
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void VLColoredRowTableView::startDrag(Qt::DropActions supportedActions)
{
    // The owner is looked up only after this returns, so the message goes to the data source set
    // at that time, even if it changed meanwhile.
    VLDynamicSortableTableView::startDrag(supportedActions);
    if (VLColoredRowTableViewDataSource *owner = itemDataSource())
        owner->stopDragging();
}

qreal VLColoredRowTableView::defaultTextWidth(const QString &text, const QFont &font)
{
    // The padding is added once to the whole width: a text 40 wide gives 46.
    return QFontMetricsF(font).horizontalAdvance(text) + cellPadding;
}

void VLColoredRowTableView::resizeAllColumnsToFit()
{
    // Each column is fitted by itself, so one that cannot be measured keeps its width without
    // stopping the others.
    for (int column = 0; model() && column < model()->columnCount(); ++column)
        resizeToFitColumnNumber(column);
}

std::optional<qreal> VLColoredRowTableView::contentWidth(int column) const
{
    // The model is used without a test here; the caller must have checked it and the column, as
    // resizeToFitColumnNumber does.
    const QString title = model()->headerData(column, Qt::Horizontal).toString();
    // Starting from the title keeps the column at least as wide as its heading needs, also when
    // the table has no rows. The title is measured in the header's bold font, the values in the
    // table's own.
    qreal widest = m_widthFunction(title, m_header->headerCell().titleFont());
    const QFont cellFont = font();
    const int rows = model()->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant value = model()->index(row, column).data(RawValueRole);
        // A missing value is passed over and does not stop the fit.
        if (!value.isValid() || value.isNull())
            continue;
        const std::optional<QString> text = measuredText(value);
        // A single value of another type, a picture for instance, ends the fit for the whole
        // column, whatever the rows before it gave.
        if (!text)
            return std::nullopt;
        if (!text->isEmpty())
            widest = std::max(widest, m_widthFunction(*text, cellFont));
    }
    return widest;
}

void VLColoredRowTableView::resizeToFitColumnNumber(int column)
{
    // Rows are selected here, never columns, so the column asked for is the only one to fit.
    if (!model() || column < 0 || column >= model()->columnCount())
        return;
    const std::optional<qreal> width = contentWidth(column);
    if (!width)
        return;
    // Dropping the fraction and adding 1 keeps the column from being narrower than its widest
    // text: 57.3 gives 58, and so does 57.0.
    setColumnWidth(column, int(std::trunc(*width)) + 1);
    viewport()->update();
}
