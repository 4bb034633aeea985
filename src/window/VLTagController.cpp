/*
 * Shows the values of one filterable attribute as a cloud of buttons and turns the chosen ones
 * into smart-list rules that narrow the window's items. A click in the type matrix selects the
 * attribute, rebuilds the cloud from the document's value cache and drops the rules; a click in
 * the cloud adds or removes one rule. Both paths end in refresh(), which runs the smart list over
 * the window's base items and hands the resulting oids back to the window. Building and layout
 * share the view's tag list: the first step stores sizes at the origin, the second reads them back
 * and gives them places.
 */
#include "window/VLTagController.h"

#include <QCollator>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "document/VLDocument.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"
#include "foundation/ImageCategory.h"
#include "foundation/VLFont.h"
#include "foundation/VLLook.h"
#include "foundation/VLRatingValueTransformer.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLRoundedMatrixButtonCell.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLTagCloudLayout.h"
#include "window/VLTagCloudView.h"

namespace {

const QSize tagTypeCellSize(96, 20);
constexpr int panelMargin = 6;
constexpr int combinationButtonWidth = 48;
// A value's button is its title's fitting size made taller by this factor; a rating's is five of
// its heights wide, its stars three quarters of that.
constexpr double valueHeightFactor = 1.3;
constexpr double ratingWidthFactor = 5;
constexpr double ratingPictureShare = 0.75;
// Added on both sides of a title, so a button is 16 wider than its text.
constexpr double valueTitlePadding = 8;
constexpr qint64 highestRating = 5;
const QString valueFontName = QStringLiteral("Helvetica-Bold");

// The text becomes the button's title, the key in the tag dictionary and the right-hand value of
// the rule, so a change to this conversion reaches the filter as well.
QString valueTitle(const QVariant &value)
{
    return value.toString();
}

// The size a value's button takes to fit its title at the font.
QSizeF fittingSize(const QFontMetricsF &metrics, const QString &title)
{
    // Rounded up so that the text is never cut: an advance of 41.3 gives 41.3 + 16 = 57.3, and so
    // a width of 58.
    return QSizeF(std::ceil(metrics.horizontalAdvance(title) + 2 * valueTitlePadding), std::ceil(metrics.height()));
}

QImage ratingPicture(const QString &title, double width)
{
    // Text that is no number reads as 0. Rounding comes before the clamp, so "3.5" gives 4 stars
    // and "7" gives 5.
    const qint64 rating = std::clamp(qint64(std::lround(title.toDouble())), qint64(0), highestRating);
    const QImage stars = VLRatingValueTransformer().transformedValue(rating).value<QImage>();
    return stars.isNull() ? QImage() : VLCategory::imageWithWidth(stars, width);
}

} // namespace

VLTagController::VLTagController(VLLibraryWindowContext &window, QWidget *parent)
    : m_window(window)
    , m_view(new QWidget(parent))
    , m_localContext(std::make_unique<VLManagedObjectContext>())
{
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(panelMargin, panelMargin, panelMargin, 0);
    layout->setSpacing(panelMargin);
    // The row of the combination buttons and the type matrix is placed by hand, without a layout,
    // so that it asks the window for no width of its own: a narrow window cuts the matrix off at the
    // right, the buttons before it staying in view.
    auto *top = new QWidget(m_view);
    // Its size has to be final before the buttons are made, because their height and the row's
    // height are derived from it.
    m_tagMatrix = new VLButtonMatrix(top);
    m_tagMatrix->renewRows(tagMatrixRows, tagMatrixColumns);
    m_tagMatrix->setCellSize(tagTypeCellSize);
    m_tagMatrix->setFixedSize(m_tagMatrix->sizeHint());
    m_tagMatrix->move(combinationButtonWidth + panelMargin, 0);
    m_tagMatrix->setDelegate(this);
    // The two buttons and the gap between them fill the matrix's height: at 60 each is (60 - 6) /
    // 2 = 27 high, the first at 0 and the second at 33, ending at 60.
    const int combinationHeight = (m_tagMatrix->height() - panelMargin) / 2;
    int combinationTop = 0;
    for (QAbstractButton **button : {&m_andButton, &m_orButton}) {
        auto *made = new QPushButton(top);
        made->setCheckable(true);
        made->setFont(VLFont::systemFontOfSize(11));
        made->setGeometry(0, combinationTop, combinationButtonWidth, combinationHeight);
        combinationTop += combinationHeight + panelMargin;
        *button = made;
        // Connected to clicked, which setChecked() does not emit, so the handler can set both
        // buttons without calling itself.
        connect(made, &QPushButton::clicked, this, [this, made] { clickAndOrButton(made); });
    }
    m_andButton->setText(VLLocalizedString(QStringLiteral("and")));
    m_orButton->setText(VLLocalizedString(QStringLiteral("or")));
    m_orButton->setChecked(true);
    // Without a layout the row has no height of its own to report to the panel's layout.
    top->setFixedHeight(m_tagMatrix->height());
    layout->addWidget(top);

    m_scrollView = new QScrollArea(m_view);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that came and went with the cloud's height would change the width the cloud is
    // laid out in, and so its height.
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The cloud's size is set by hand in setUpButtons(), which needs the scroll area to leave it
    // alone.
    m_scrollView->setWidgetResizable(false);
    m_mainView = new VLTagCloudView;
    m_scrollView->setWidget(m_mainView);
    m_viewport = m_scrollView->viewport();
    // A new viewport width changes where the rows of values break; eventFilter() lays them out
    // again.
    m_viewport->installEventFilter(this);
    layout->addWidget(m_scrollView, 1);

    m_menu = new QMenu(m_mainView);
    const QFont menuFont = VLFont::fontWithName(QStringLiteral("Helvetica"), 12);
    QAction *all
        = m_menu->addAction(VLLocalizedString(QStringLiteral("Select All")), this, [this] { selectAllTags(); });
    QAction *none
        = m_menu->addAction(VLLocalizedString(QStringLiteral("Select None")), this, [this] { selectNoTags(); });
    all->setFont(menuFont);
    none->setFont(menuFont);
    m_mainView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_mainView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &point) { m_menu->popup(m_mainView->mapToGlobal(point)); });
    connect(m_mainView, &VLTagCloudView::tagClicked, this, [this](int index) { clickTag(index); });
    connect(m_tagMatrix, &VLButtonMatrix::action, this, [this](int row, int column) { clickTagType(row, column); });
    VLNotificationCenter::defaultCenter().addObserver(QString::fromLatin1(VLLookChangedNotification), this,
        [this](const VLNotification &) { updateButtonTextColors(); });

    // The rules live in this one object for the controller's whole life. If it cannot be made,
    // refresh() returns at once and the window's items are left as they are.
    m_smartList = m_localContext->insertNewObject<VLSmartList>(VLSmartList::entityName);
    if (m_smartList)
        m_smartList->setValue(VLSmartList::andOrFlagKey, true);
    scrollToTop();
}

VLTagController::~VLTagController()
{
    // The observer's callback uses this object and must not be called once it is gone.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

// --- Tag types --------------------------------------------------------------------------------------

void VLTagController::fillTagMatrix(VLButtonMatrix &matrix, const QStringList &titles)
{
    const int rows = matrix.numberOfRows();
    const int columns = matrix.numberOfColumns();
    // Bare pointers in column order, the order of the titles; the matrix takes over the cells
    // themselves.
    std::vector<VLRoundedMatrixButtonCell *> cells;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            auto cell = std::make_unique<VLRoundedMatrixButtonCell>();
            // Places that get no title keep this state, and clickTagType() ignores a cell that is
            // not enabled.
            cell->setEnabled(false);
            cells.push_back(cell.get());
            matrix.putCell(row, column, std::move(cell));
        }
    }
    // At most as many titles as places: a matrix of 3 rows and 7 columns takes 21.
    const int count = int(std::min<qsizetype>(titles.size(), qsizetype(rows) * columns));
    if (count == 0)
        return;
    // Places are numbered column by column, as the titles fill them.
    for (int index = 0; index < count; ++index) {
        cells.at(std::size_t(index))->setEnabled(true);
        cells.at(std::size_t(index))->setTitle(titles.at(index));
    }
    // The inverse of the numbering: with 3 rows, row 1 of column 2 is place 2 * 3 + 1 = 7.
    const auto cellAt = [&cells, rows](int row, int column) { return cells.at(std::size_t(column * rows + row)); };
    // Eight titles in three rows end at place 7, which is column 2, row 1. The right-hand corners
    // are then rows 0 and 1 of column 2, and row 2 of column 1 is rounded too, as nothing stands
    // to its right. With fewer titles than rows the bottom left corner is the last title instead
    // of the last row.
    const int last = count - 1;
    const int lastColumn = last / rows;
    cellAt(0, 0)->setRoundTopLeft(true);
    cellAt(std::min(count, rows) - 1, 0)->setRoundBottomLeft(true);
    cellAt(0, lastColumn)->setRoundTopRight(true);
    cellAt(last % rows, lastColumn)->setRoundBottomRight(true);
    // A short last column leaves the column before it standing out below: its bottom is a corner too.
    if (last % rows != rows - 1 && lastColumn > 0)
        cellAt(rows - 1, lastColumn - 1)->setRoundBottomRight(true);
    matrix.update();
}

void VLTagController::setUp()
{
    setUpTypes();
    setUpButtons(true);
}

void VLTagController::setUpTypes()
{
    QStringList titles;
    if (const VLDocumentFilters *filters = m_window.document().filterTables()) {
        for (const QString &title : m_window.document().filterKeys()) {
            // A key without an entry gets no place in the matrix, and neither does a boolean
            // attribute.
            const VLFilterEntry *entry = filters->entry(title);
            if (entry && entry->type != VLValueType::Boolean)
                titles.append(title);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The matrix is filled in this order and clickTagType() turns a cell's place back into an
    // index, so the array and the matrix have to be set from the same sorted list.
    std::sort(titles.begin(), titles.end(), collator);
    m_tagArray = titles;
    fillTagMatrix(*m_tagMatrix, m_tagArray);
    // Empty when there are no types; the lookups by type then find no entry and the cloud stays
    // empty.
    m_selectedTag = m_tagArray.value(0);
    if (VLButtonMatrixCell *first = m_tagMatrix->cellAt(0, 0); first && first->isEnabled()) {
        // Chosen before the click, so that the click finds the type chosen already.
        first->setOn(true);
        // clickTagType() returns early for a chosen cell, so nothing is rebuilt or filtered here;
        // setUp() builds the values in its next step.
        m_tagMatrix->performClick(0, 0);
    }
}

void VLTagController::clickTagType(int row, int column)
{
    VLButtonMatrixCell *chosen = m_tagMatrix->cellAt(row, column);
    // A click on the chosen type keeps it chosen.
    if (!chosen || !chosen->isEnabled() || chosen->isOn())
        return;
    // The matrix is made to behave like radio buttons by hand: one pass turns the clicked cell on
    // and the others off.
    for (int otherRow = 0; otherRow < m_tagMatrix->numberOfRows(); ++otherRow) {
        for (int otherColumn = 0; otherColumn < m_tagMatrix->numberOfColumns(); ++otherColumn) {
            if (VLButtonMatrixCell *cell = m_tagMatrix->cellAt(otherRow, otherColumn))
                cell->setOn(cell == chosen);
        }
    }
    m_tagMatrix->update();
    // The same column-by-column numbering as in fillTagMatrix(): row 1, column 2 of three rows is
    // title 7.
    const QString title = m_tagArray.value(column * m_tagMatrix->numberOfRows() + row);
    if (title == m_selectedTag)
        return;
    // Has to be set before the rebuild, which looks the values up by it. The rules of the former
    // type are cleared before refresh(), or they would go on filtering without a button to turn
    // them off.
    m_selectedTag = title;
    setUpButtons(true);
    scrollToTop();
    m_qualifierDictionary.clear();
    refresh();
}

// --- Values --------------------------------------------------------------------------------------------

bool VLTagController::isRatingType() const
{
    // False as well when the document has no filter tables or the chosen type has no entry in
    // them.
    const VLDocumentFilters *filters = m_window.document().filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(m_selectedTag) : nullptr;
    return entry && entry->type == VLValueType::Rating;
}

bool VLTagController::isToManyType() const
{
    const VLDocumentFilters *filters = m_window.document().filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(m_selectedTag) : nullptr;
    return entry && entry->toMany;
}

// Reads the values and their counts from the cache of the selected list row, grades the counts
// into size classes and makes one tag per value. Places are not given here; setUpButtons() does
// that right after.
void VLTagController::setUpButtonsAndTagDictionary()
{
    m_tagDictionary.clear();
    const VLDocumentFilters *filters = m_window.document().filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(m_selectedTag) : nullptr;
    QVariantList values;
    QList<qint64> counts;
    if (entry) {
        // The counts belong to the list selected at this moment, so the same value can be large in
        // one list and small in another.
        const VLDocumentValueCache &cache = m_window.document().cacheForRow(m_window.selectedListRow());
        values = cache.values(entry->key);
        counts.reserve(values.size());
        for (const QVariant &value : std::as_const(values))
            counts.append(cache.count(entry->key, value));
    }
    // One class per count, in the same order, so a single index serves values, counts and classes.
    const QList<int> classes = VLTagCloudLayout::sizeClasses(counts);
    const bool rating = isRatingType();

    // One font and its metrics per size class: the values share eight sizes between them.
    QList<QFont> fonts;
    QList<QFontMetricsF> metrics;
    for (int sizeClass = 1; sizeClass <= VLTagCloudLayout::sizeClassCount; ++sizeClass) {
        fonts.append(VLFont::fontWithName(valueFontName, VLTagCloudLayout::fontSize(sizeClass)));
        metrics.append(QFontMetricsF(fonts.last()));
    }
    QList<VLTagCloudView::Tag> tags;
    tags.reserve(values.size());
    for (qsizetype index = 0; index < values.size(); ++index) {
        // Classes start at 1 and the font lists at 0, hence the subtraction below.
        const int sizeClass = classes.at(index);
        VLTagCloudView::Tag tag;
        tag.title = valueTitle(values.at(index));
        tag.font = fonts.at(sizeClass - 1);
        const QSizeF fit = fittingSize(metrics.at(sizeClass - 1), tag.title);
        QSizeF size;
        if (rating) {
            // A title 20 high gives a rating button of 100 by 20 with a picture 75 wide; the width
            // of the text plays no part.
            size = QSizeF(ratingWidthFactor * fit.height(), fit.height());
            tag.picture = ratingPicture(tag.title, ratingPictureShare * size.width());
        } else {
            // Only the height grows: a fitting size of 58 by 20 becomes 58 by 26.
            size = QSizeF(fit.width(), std::round(valueHeightFactor * fit.height()));
        }
        tag.frame = QRectF(QPointF(0, 0), size);
        tags.append(tag);
        // Keyed by title, so of two values that read the same the later one's record stays.
        m_tagDictionary.insert(tag.title, {counts.at(index), sizeClass, VLTagCloudLayout::fontSize(sizeClass)});
    }
    m_mainView->setTags(tags);
    const bool toMany = isToManyType();
    // With one value per item, "and" could match nothing beyond a single choice. The checked state
    // is kept, and refresh() therefore looks at the enabled state as well.
    m_andButton->setEnabled(toMany);
    m_orButton->setEnabled(toMany);
}

void VLTagController::setUpButtons(bool rebuild)
{
    if (rebuild)
        setUpButtonsAndTagDictionary();
    // Sizes are read back from the view's tags, which is why a plain resize can skip the cache and
    // the font metrics.
    QList<QSizeF> sizes;
    sizes.reserve(m_mainView->tags().size());
    for (const VLTagCloudView::Tag &tag : m_mainView->tags())
        sizes.append(tag.frame.size());
    const QSize visible = m_scrollView->viewport()->size();
    // The flow takes the cloud's present height into account, so it has to be computed before the
    // resize below changes that.
    const VLTagCloudLayout::Flow flow
        = VLTagCloudLayout::flow(sizes, visible.width(), m_mainView->height(), visible.height());
    m_mainView->resize(visible.width(), int(std::ceil(flow.height)));
    m_mainView->setFrames(flow.frames);
}

void VLTagController::selectTag()
{
    setUpButtons(true);
}

void VLTagController::reset()
{
    setUpButtons(true);
    scrollToTop();
    m_qualifierDictionary.clear();
    refresh();
}

void VLTagController::scrollToTop()
{
    m_scrollView->verticalScrollBar()->setValue(0);
}

void VLTagController::updateButtonTextColors()
{
    m_mainView->update();
}

// --- Choosing values ------------------------------------------------------------------------------------

void VLTagController::clickTag(int index)
{
    // An index outside the present tags is ignored.
    if (index < 0 || index >= m_mainView->tags().size())
        return;
    const VLTagCloudView::Tag &tag = m_mainView->tags().at(index);
    // The view has turned the value before this runs, so the state read here is the new one.
    if (tag.on)
        addQualifier(m_selectedTag, tag.title, true);
    else
        removeQualifier(m_selectedTag, tag.title, true);
}

void VLTagController::selectAllTags()
{
    bool changed = false;
    // Each rule is added without a refresh and the filter runs once at the end: turning on 40
    // values costs one run instead of 40, and none if all were on already.
    for (int index = 0; index < m_mainView->tags().size(); ++index) {
        if (m_mainView->tags().at(index).on)
            continue;
        m_mainView->setOn(index, true);
        addQualifier(m_selectedTag, m_mainView->tags().at(index).title, false);
        changed = true;
    }
    if (changed)
        refresh();
}

void VLTagController::selectNoTags()
{
    bool changed = false;
    for (int index = 0; index < m_mainView->tags().size(); ++index) {
        if (!m_mainView->tags().at(index).on)
            continue;
        m_mainView->setOn(index, false);
        removeQualifier(m_selectedTag, m_mainView->tags().at(index).title, false);
        changed = true;
    }
    if (changed)
        refresh();
}

void VLTagController::clickAndOrButton(QAbstractButton *sender)
{
    if (sender != m_andButton && sender != m_orButton)
        return;
    // The buttons are checkable on their own and not grouped, so a click on the checked one would
    // uncheck it. Setting both from the sender keeps exactly one checked.
    m_andButton->setChecked(sender == m_andButton);
    m_orButton->setChecked(sender == m_orButton);
    refresh();
}

void VLTagController::addQualifier(const QString &tag, const QString &value, bool refreshAfter)
{
    // The two-argument form fills both places in one pass, so a "%1" or "%2" inside a title is
    // left as it is.
    const QString key = QStringLiteral("%1_%2").arg(tag, value);
    // A value whose rule is there already causes no refresh. This happens after selectTag(), which
    // turns the buttons off but keeps the rules.
    if (m_qualifierDictionary.contains(key))
        return;
    const VLDocumentFilters *filters = m_window.document().filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(tag) : nullptr;
    if (!entry)
        return;
    // The value goes in as its title text, the attribute both by title and by key.
    m_qualifierDictionary.insert(key,
        QVariantMap {{VLRuleKey::type, VLValueTypeWord::word(entry->type)}, {VLRuleKey::lhs, tag},
            {VLRuleKey::lhsKey, entry->key}, {VLRuleKey::op, VLRuleOperator::is},
            {VLRuleKey::rhs, QVariantMap {{VLRuleKey::value, value}}}, {VLRuleKey::toMany, entry->toMany ? 1 : 0}});
    if (refreshAfter)
        refresh();
}

void VLTagController::removeQualifier(const QString &tag, const QString &value, bool refreshAfter)
{
    // Removing a key that is not there does nothing, but the refresh still runs if asked for.
    m_qualifierDictionary.remove(QStringLiteral("%1_%2").arg(tag, value));
    if (refreshAfter)
        refresh();
}

void VLTagController::refresh()
{
    if (!m_smartList)
        return;
    // Starts from no rules, so an empty dictionary leaves the smart list without any.
    m_smartList->setQualifiers({});
    m_smartList->updateQualifierData();
    if (!m_qualifierDictionary.isEmpty()) {
        QVariantList rules;
        for (const QVariantMap &rule : std::as_const(m_qualifierDictionary))
            rules.append(rule);
        m_smartList->setQualifiers(rules);
        m_smartList->updateQualifierData();
    }
    // Several values of an attribute of one value per item can only mean any of them.
    const bool combinationOffered = m_andButton->isEnabled() || m_orButton->isEnabled();
    // True means any rule may match, false that all must. With "and" checked but both buttons
    // disabled the result is !(false && true), so any.
    m_smartList->setValue(VLSmartList::andOrFlagKey, !(combinationOffered && m_andButton->isChecked()));
    QList<VLManagedObject *> baseItems;
    // The items are gathered only when there is a rule to test them with; otherwise the smart list
    // is handed an empty list.
    if (!m_qualifierDictionary.isEmpty()) {
        if (VLManagedObjectContext *context = m_window.document().managedObjectContext()) {
            const QHash<QString, VLManagedObject *> &byOid
                = context->oidObjectDictionary().value(m_window.document().itemEntityName());
            const QStringList &oids = m_window.baseOids();
            baseItems.reserve(oids.size());
            // Follows the order of the base oids, and skips an oid that has no object in the
            // context.
            for (const QString &oid : oids) {
                if (VLManagedObject *item = byOid.value(oid))
                    baseItems.append(item);
            }
        }
    }
    // The list has to work through the items before its oids are read for the window.
    m_smartList->handleItems(baseItems);
    m_window.setSubItemOids(m_smartList->itemOids());
}

// --- Keyboard -----------------------------------------------------------------------------------------

bool VLTagController::tabFromView(VLButtonMatrix *matrix)
{
    // False when no hand-off is set, without asking anyone; the two methods below do the same.
    return m_keyboardHandOff && m_keyboardHandOff->tabFromView(matrix);
}

bool VLTagController::moveInDirection(const QString &direction, VLButtonMatrix *matrix)
{
    return m_keyboardHandOff && m_keyboardHandOff->moveInDirection(direction, matrix);
}

bool VLTagController::arrowFromView(VLButtonMatrix *matrix, int arrowKey)
{
    return m_keyboardHandOff && m_keyboardHandOff->arrowFromView(matrix, arrowKey);
}

bool VLTagController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the viewport also reports its own destruction, when its scroll area is gone.
    if (event->type() == QEvent::Resize && watched == m_viewport)
        setUpButtons(false);
    // The event is only observed: the base class returns false, so the viewport still handles its
    // own resize.
    return QObject::eventFilter(watched, event);
}
