/*
 * Builds and runs the sheet in which one library item is added or edited. The work is done on a
 * working copy, m_itemDictionary: handleItem() copies the item in, the form binding, list tables
 * and keywords field write into it, and save() hands it to the item or makes a new one from it. A
 * look-up merges what the sites answer into the same dictionary, and for a dropped code
 * endLookup() saves at once. To load another item, pageTo() calls clearFields(), handleIsAdding(),
 * handleCacheDictionary() and handleItem() in that order. Closing passes through the window's
 * finished signal, which stops a running look-up.
 */
#include "editor/VLItemController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "document/VLDocument.h"
#include "editor/VLCodeCheck.h"
#include "editor/VLEditorListTables.h"
#include "editor/VLItemLookup.h"
#include "fetch/VLFetchManager.h"
#include "foundation/ImageCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLValue.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLComboBox.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDatePickerPopUpButton.h"
#include "widgets/VLDateShortcut.h"
#include "widgets/VLDraggableImageView.h"
#include "widgets/VLFetchGridView.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLImageView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLProgressIndicator.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"
#include "widgets/ViewCategory.h"
#include "window/VLSheetRegistry.h"

namespace {

using Kind = VLItemFormBinding::Kind;

// The working copy's own keys and the cover keys the data model keeps in memory only.
const QString allKeysKey = QStringLiteral("allKeys");
const QString imageUserKey = QStringLiteral("imageUser");
// This and the next are entries of the document's cache dictionary, read by
// handleCacheDictionary(). The keywords there are the ones offered as completions, not the item's
// own.
const QString personNameKey = QStringLiteral("personName");
const QString keywordsCacheKey = QStringLiteral("keywords");
// Added to a date's key, it gives the key under which the date's precision is kept in the working
// copy.
const QString bitFlagSuffix = QStringLiteral("BitFlag");
constexpr int headerIconSize = 48;

// The common keys the sheet copies from an item, in their order.
const QStringList &commonKeys()
{
    namespace K = VLAttributeKey;
    // handleItem() copies a value for each key here and removes the key when the item has none, so
    // a key left out would keep the value of the item shown before. Keywords and rating are not
    // listed because handleItem() sets them on their own.
    static const QStringList keys = {K::location, K::genre, K::source, K::series, K::language, K::originalLanguage,
        K::format, K::title, K::copies, K::productDescription, K::notes, K::condition, K::dateObtained,
        K::dateObtainedBitFlag, K::signedFlag, K::ownedFlag, K::locale, K::lentOutFlag, K::lentToName, K::lentToEmail,
        K::dateLent, K::dateDue, K::usedFlag, K::dateUsed, K::dateUsedBitFlag, K::datePublished,
        K::datePublishedBitFlag, K::originalDatePublished, K::originalDatePublishedBitFlag, K::price, K::priceLocale,
        K::pricePaid, K::pricePaidLocale, QStringLiteral("imageSmallUrl"), QStringLiteral("imageMediumUrl"),
        QStringLiteral("imageLargeUrl"), K::imageSmall, K::imageMedium, K::imageLarge, imageUserKey, K::lockedFlag};
    return keys;
}

// The four dates kept with a precision.
const QStringList &datesWithPrecision()
{
    // Each of these needs a row in the form, because handleItem() uses its precision field without
    // testing for null.
    static const QStringList keys = {VLAttributeKey::dateObtained, VLAttributeKey::dateUsed,
        VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished};
    return keys;
}

// The dates beside which a shortcut pop-up stands.
const QStringList &datesWithShortcuts()
{
    // The first two also carry a precision and the last two do not, which decides the set of
    // shortcuts their menus offer.
    static const QStringList keys
        = {VLAttributeKey::dateObtained, VLAttributeKey::dateUsed, VLAttributeKey::dateLent, VLAttributeKey::dateDue};
    return keys;
}

// The common rows of the publication column and of the personal column.
const QList<QPair<QString, Kind>> &publicationRows()
{
    namespace K = VLAttributeKey;
    static const QList<QPair<QString, Kind>> rows
        = {{K::series, Kind::Text}, {K::format, Kind::Text}, {K::genre, Kind::Text}, {K::language, Kind::Text},
            {K::originalLanguage, Kind::Text}, {K::datePublished, Kind::Date}, {K::originalDatePublished, Kind::Date}};
    return rows;
}

const QList<QPair<QString, Kind>> &personalRows()
{
    namespace K = VLAttributeKey;
    // The Name row and the lockedFlag row must stay: controlForRow() sets m_lentOutNameBox from
    // the one, and buildCommonColumn() casts the control of the other to a check box.
    static const QList<QPair<QString, Kind>> rows = {{K::copies, Kind::Integer}, {K::location, Kind::Text},
        {K::source, Kind::Text}, {K::condition, Kind::Text}, {K::locale, Kind::Code}, {K::dateObtained, Kind::Date},
        {K::price, Kind::Price}, {K::pricePaid, Kind::Price}, {K::ownedFlag, Kind::Check}, {K::signedFlag, Kind::Check},
        {K::usedFlag, Kind::Check}, {K::dateUsed, Kind::Date}, {K::lockedFlag, Kind::Check},
        {K::lentOutFlag, Kind::Check}, {K::lentToName, Kind::Name}, {K::lentToEmail, Kind::Text},
        {K::dateLent, Kind::Date}, {K::dateDue, Kind::Date}, {K::notes, Kind::Notes},
        {K::productDescription, Kind::Notes}};
    return rows;
}

QString formatKeyFor(const QString &key, Kind kind)
{
    // The key made here must equal priceLocale or pricePaidLocale, which handleEdited() compares
    // against to show the amount in a newly chosen currency.
    if (kind == Kind::Price)
        return key + QStringLiteral("Locale");
    // The lending dates are not in the list, so they get an empty key and with it no precision
    // field.
    if (kind == Kind::Date && datesWithPrecision().contains(key))
        return key + bitFlagSuffix;
    return {};
}

// Sizes the two buttons of a pair to the wider of their texts (and of their starting widths), so the
// pair reads as one control; the layout keeps the pair's outer edge.
void sizePair(QPushButton *first, QPushButton *second)
{
    // Texts of 70 and 95 pixels make both buttons 95 wide; 60 and 70 make both 84, the least
    // width.
    const int width = std::max({first->sizeHint().width(), second->sizeHint().width(), 84});
    first->setFixedWidth(width);
    second->setFixedWidth(width);
}

} // namespace

// The kind's keys, rows and tables come in as data because build() runs inside this constructor,
// where an override in a derived class is not yet reached.
VLItemController::VLItemController(VLDocument &document, QWidget *parent, VLEditorKind kind)
    : m_kind(std::move(kind))
    , m_document(&document)
    , m_parent(parent)
{
    m_itemDictionary.insert(VLAttributeKey::keywords, QStringList());
    build();
}

// The observer goes first, so no notification reaches a controller that is half destroyed. The
// window has a parent widget that may already have deleted it; the pointer is then null, and
// deleting null does nothing.
VLItemController::~VLItemController()
{
    VLNotificationCenter::defaultCenter().removeObserver(this);
    delete m_window.data();
}

void VLItemController::setVlDocument(VLDocument *document)
{
    // Null is allowed: save(), pageTo() and takeLookupResult() test the document first and do
    // nothing without one.
    m_document = document;
}

VLDocument *VLItemController::vlDocument() const
{
    return m_document;
}

QDialog *VLItemController::window()
{
    return m_window;
}

QString VLItemController::labelText(const QString &key) const
{
    // The underscore marks a key as a label request for valueForUndefinedKey(), which strips it
    // again: "title" becomes "_title" and is looked up as "title". An empty key gives a lone
    // underscore, which is refused, and the key itself is used.
    return valueForUndefinedKey(QLatin1Char('_') + key).value_or(key);
}

QString VLItemController::localizedStringsFileName() const
{
    // For the kind "Book" the table of strings is "EditBook", so the same key can have a different
    // label in each kind.
    return QStringLiteral("Edit") + m_kind.itemType;
}

std::optional<QString> VLItemController::valueForUndefinedKey(const QString &key) const
{
    // A lone underscore names nothing, hence the minimum of two characters.
    if (key.size() < 2 || !key.startsWith(QLatin1Char('_')))
        return std::nullopt;
    return VLLocalizedString(key.mid(1), localizedStringsFileName());
}

// --- Building the sheet ---------------------------------------------------------------------------------

void VLItemController::build()
{
    m_window = new VLGradientPanel(m_parent);
    // Named as the library window asks for the kind's editor.
    m_window->setObjectName(VLSheetRegistry::itemControllerName(m_kind.itemType));
    m_window->setGradientHeaderHeight(gradientHeaderHeight);
    // The kind's lists are in the working copy from the start.
    for (const VLEditorTableDescription &description : m_kind.tables)
        m_itemDictionary.insert(description.attribute, QVariantList());
    // The binding and the list tables must exist before the columns are built, since the rows and
    // tables made there are entered in them. Both work on m_itemDictionary itself, so the
    // dictionary must not be replaced by another object.
    m_binding = new VLItemFormBinding(m_itemDictionary, this);
    m_listTables = new VLEditorListTables(
        m_itemDictionary, [this] { return isControlEnabled(); }, [this] { makeDirty(); }, this);
    connect(m_binding, &VLItemFormBinding::edited, this, &VLItemController::handleEdited);

    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    m_panelHeaderView = new VLPanelHeaderView(m_window);
    m_panelHeaderView->setFixedHeight(int(gradientHeaderHeight));
    layout->addWidget(m_panelHeaderView);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->setSpacing(16);
    body->addWidget(buildCoverColumn(), 0, Qt::AlignTop);
    body->addWidget(buildForm(), 1, Qt::AlignTop);
    body->addWidget(buildCommonColumn(), 1, Qt::AlignTop);
    layout->addLayout(body, 1);
    m_warningField = new QLabel(m_window);
    m_warningField->setObjectName(QStringLiteral("warning"));
    m_warningField->setWordWrap(true);
    m_warningField->setStyleSheet(QStringLiteral("color: #b00000; padding: 0 16px;"));
    m_warningField->hide();
    layout->addWidget(m_warningField);
    layout->addWidget(buildButtons());
    // A control whose "unreadable" property is true gets a red frame; refusesUnreadableText()
    // refers the user to these marked fields.
    m_window->setStyleSheet(QStringLiteral("*[unreadable=\"true\"] { border: 2px solid #d02020; }"));

    // finish(), Escape and the window's close button all end here, so cleaning up in this one
    // place covers them.
    connect(m_window, &QDialog::finished, this, [this](int result) {
        // Escape and the window's own close end the sheet as Cancel does.
        cancelFetchItemInformation();
        // The result 1 comes from saveAndClose(), where save() has already let go of the item.
        if (result != 1)
            setItem(nullptr);
    });
    if (m_document) {
        // The look-up reports into the grid, indicator and status field, which buildForm() has
        // made by now.
        m_lookup = new VLItemLookup(*m_document, m_fetchGridView, m_searchIndicator, m_searchStatusField, this, this);
        connect(m_lookup, &VLItemLookup::resultArrived, this, &VLItemController::takeLookupResult);
        connect(m_lookup, &VLItemLookup::finished, this, &VLItemController::endLookup);
    }
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLImageViewUpdatedNotification), this, [this](const VLNotification &notification) {
            // The observer is told of changes without naming a view, so the sender is compared to
            // leave out the stars of other windows.
            if (notification.object.value<QObject *>() == m_ratingImageView)
                makeDirty();
        });

    // The sheet starts in the state for adding, with no precision chosen, until handleItem() fills
    // it.
    updatePanelHeaderForAdding(true);
    for (VLDateFormatSelectTextField *field : std::as_const(m_precisionFields))
        field->handleDateBit(0);
    updateRemoveCoverButton();
    updateControlsEnabled();
}

QWidget *VLItemController::buildCoverColumn()
{
    auto *column = new QWidget(m_window);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_coverView = new VLDraggableImageView(column);
    m_coverView->setObjectName(QStringLiteral("coverView"));
    m_coverView->setFixedSize(160, 210);
    m_coverView->setUseEmptyGradient(true);
    m_coverView->setItemController(this);
    m_coverView->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(m_coverView, 0, Qt::AlignHCenter);
    m_removeCoverButton = new QPushButton(VLLocalizedString(QStringLiteral("Remove Cover")), column);
    m_removeCoverButton->setObjectName(QStringLiteral("removeCoverButton"));
    connect(m_removeCoverButton, &QPushButton::clicked, this, &VLItemController::removeCover);
    layout->addWidget(m_removeCoverButton);
    m_ratingImageView = new VLImageView(column);
    m_ratingImageView->setObjectName(VLAttributeKey::rating);
    m_ratingImageView->setFixedSize(96, 20);
    layout->addWidget(m_ratingImageView, 0, Qt::AlignHCenter);
    addListTables(layout);
    addKeywordsField(layout);
    // The column's free room is below its last field, so a growing keywords field keeps its top.
    layout->addStretch();
    return column;
}

QWidget *VLItemController::buildForm()
{
    auto *column = new QWidget(m_window);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    addFormRow(grid, {VLAttributeKey::title, Kind::Text});
    // The kind's own rows stand between the title and the publication rows, in the order the kind
    // gives them.
    for (const VLEditorFormRow &row : m_kind.formRows) {
        addFormRow(grid, row);
        // The look-up is built once, at the row of the first code key. A kind whose rows lack that
        // key gets no look-up, which is why updateControlsEnabled() tests m_searchButton.
        if (row.key != m_kind.codeKeys.value(0))
            continue;
        // The look-up stands under the code field it searches by.
        auto *lookup = new QWidget(column);
        lookup->setObjectName(QStringLiteral("lookup"));
        auto *lookupLayout = new QGridLayout(lookup);
        lookupLayout->setContentsMargins(0, 0, 0, 0);
        m_searchButton = new QPushButton(VLLocalizedString(QStringLiteral("Search")), lookup);
        m_cancelSearchButton = new QPushButton(VLLocalizedString(QStringLiteral("Cancel")), lookup);
        m_searchStatusField = new QLabel(lookup);
        // A long site name must not widen the sheet: the text is cut at the sheet's edge.
        m_searchStatusField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_searchIndicator = new VLProgressIndicator(lookup);
        m_searchIndicator->setFixedHeight(3);
        m_fetchGridView = new VLFetchGridView(lookup);
        lookupLayout->addWidget(m_searchButton, 0, 0);
        lookupLayout->addWidget(m_cancelSearchButton, 0, 1);
        lookupLayout->addWidget(m_searchIndicator, 1, 0, 1, 3);
        lookupLayout->addWidget(m_fetchGridView, 2, 0, 1, 3);
        // Under the grid, as wide as the fields: room for a site's name.
        lookupLayout->addWidget(m_searchStatusField, 3, 0, 1, 3);
        lookupLayout->setColumnStretch(2, 1);
        m_searchButton->setObjectName(QStringLiteral("searchButton"));
        m_cancelSearchButton->setObjectName(QStringLiteral("cancelSearchButton"));
        m_searchStatusField->setObjectName(QStringLiteral("searchStatus"));
        m_searchIndicator->setObjectName(QStringLiteral("searchIndicator"));
        m_fetchGridView->setObjectName(QStringLiteral("fetchGrid"));
        m_fetchGridView->setMinimumHeight(48);
        // Push buttons in a dialog are auto-default unless told otherwise, and Return in a field
        // would then press one.
        for (QPushButton *button : {m_searchButton, m_cancelSearchButton})
            button->setAutoDefault(false);
        connect(m_searchButton, &QPushButton::clicked, this, &VLItemController::search);
        connect(m_cancelSearchButton, &QPushButton::clicked, this, &VLItemController::cancelFetchItemInformation);
        // Return in the code field does what Search does (eventFilter()).
        if (auto *field = qobject_cast<QLineEdit *>(m_binding->control(row.key)))
            field->installEventFilter(this);
        grid->addWidget(lookup, grid->rowCount(), 1);
    }
    for (const auto &[key, kind] : publicationRows())
        addFormRow(grid, {key, kind, formatKeyFor(key, kind)});
    return column;
}

void VLItemController::addListTables(QVBoxLayout *column)
{
    // The tables are children of a box that also holds their buttons, so each pair stands beside
    // its own list.
    for (const VLEditorTableDescription &description : m_kind.tables) {
        column->addWidget(new QLabel(labelText(description.attribute), column->parentWidget()));
        auto *box = new QWidget(column->parentWidget());
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        VLStandardGradientTableView *table = m_listTables->addTable(description, box);
        table->setFixedHeight(72);
        // Room for a name beside its role.
        table->setMinimumWidth(216);
        line->addWidget(table, 1);
        // The buttons are collected so that updateControlsEnabled() can switch them together with
        // the tables. Each action captures its own table, as the buttons carry no hint of which
        // list they serve.
        m_listButtons << VLCategory::addListButtons(
            line, description.tableView, [this, table] { addRow(table); }, [this, table] { removeObject(table); });
        column->addWidget(box);
    }
}

void VLItemController::addKeywordsField(QVBoxLayout *column)
{
    column->addWidget(new QLabel(labelText(VLAttributeKey::keywords), column->parentWidget()));
    m_keywordsTokenField = new VLTokenField(column->parentWidget());
    m_keywordsTokenField->setObjectName(QStringLiteral("keywordsTokenField"));
    // The function reads m_allKeywords when it is called, so keywords brought later by
    // handleCacheDictionary() are offered without setting it again.
    m_keywordsTokenField->setCompletionFunction(
        [this](const QString &substring) { return tokenFieldCompletions(substring); });
    connect(m_keywordsTokenField, &VLTokenField::tokensChanged, this, [this] {
        // The field's whole token list replaces the stored one, so removed keywords disappear from
        // the working copy as well.
        m_itemDictionary.insert(VLAttributeKey::keywords, m_keywordsTokenField->tokens());
        makeDirty();
    });
    column->addWidget(m_keywordsTokenField);
}

VLTableView *VLItemController::tableView(const QString &outlet) const
{
    return m_listTables->tableView(outlet);
}

void VLItemController::addObject(const QVariant &element, VLTableView *tableView)
{
    // The list tables mark the sheet dirty through the callback given to them in build(), so
    // nothing is done about it here.
    m_listTables->addObject(element, tableView);
}

void VLItemController::addRow(VLTableView *tableView)
{
    m_listTables->addRow(tableView);
}

void VLItemController::removeObject(VLTableView *tableView)
{
    m_listTables->removeObject(tableView);
}

int VLItemController::baseTokenFieldHeight() const
{
    return m_keywordsTokenField->baseHeight();
}

std::optional<QStringList> VLItemController::tokenFieldCompletions(const QString &substring) const
{
    return VLTokenField::completionsForSubstring(m_allKeywords, substring);
}

bool VLItemController::eventFilter(QObject *watched, QEvent *event)
{
    // Watched are the notes fields and the code field, for key presses alone; other events go on
    // unchanged.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Key_Enter is the key on the number pad. A notes field would take it as a line break, so it
    // is caught here to save and close as it does elsewhere in the sheet. The comparison is exact:
    // with Shift held it stays with the field.
    if (qobject_cast<QPlainTextEdit *>(watched) && key->key() == Qt::Key_Enter
        && key->modifiers() == Qt::KeypadModifier) {
        saveAndClose();
        return true;
    }
    // Return searches and goes no further: passed on to the sheet, it would press the default
    // button of whatever is up, the warning that the search has just opened among them.
    if (watched == m_binding->control(m_kind.codeKeys.value(0))
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        search();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QWidget *VLItemController::buildCommonColumn()
{
    auto *column = new QWidget(m_window);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const auto &[key, kind] : personalRows())
        addFormRow(grid, {key, kind, formatKeyFor(key, kind)});
    // The lock's check box is kept apart because it must stay usable while the item is locked.
    m_lockedButton = static_cast<QCheckBox *>(m_binding->control(VLAttributeKey::lockedFlag));
    return column;
}

void VLItemController::addFormRow(QGridLayout *grid, const VLEditorFormRow &row)
{
    // An empty grid already counts one row, so the first control lands in row 1. Counting before
    // the widgets are added gives label and control the same row.
    const int at = grid->rowCount();
    QWidget *control = controlForRow(row);
    // A check box carries its own text, so it gets no label and stands in the column of the
    // fields.
    if (row.kind == Kind::Check) {
        grid->addWidget(control, at, 1);
        return;
    }
    auto *label = new QLabel(labelText(row.key), grid->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, at, 0, row.kind == Kind::Notes ? Qt::AlignTop : Qt::Alignment());
    grid->addWidget(control, at, 1);
}

QWidget *VLItemController::controlForRow(const VLEditorFormRow &row)
{
    // Two widgets are tracked: bound is the control whose value the binding reads and writes,
    // shown is what goes into the grid. They differ for dates and prices, where the field shares
    // its line with other controls.
    QWidget *parent = m_window;
    QWidget *bound = nullptr;
    QWidget *shown = nullptr;
    switch (row.kind) {
    case Kind::Text:
    case Kind::Integer:
    case Kind::Price:
    case Kind::Date: {
        auto *field = new QLineEdit(parent);
        bound = shown = field;
        if (row.kind == Kind::Date) {
            shown = dateControl(row, field);
        } else if (row.kind == Kind::Price) {
            auto *currency = new QComboBox(parent);
            currency->setObjectName(row.formatKey);
            for (const QString &code : VLItem::priceLocales())
                currency->addItem(code, code);
            // The currency is a row of its own in the binding, so choosing one reports its own key
            // to handleEdited().
            m_binding->addRow({row.formatKey, Kind::Code, currency});
            shown = new QWidget(parent);
            auto *line = new QHBoxLayout(shown);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(field, 1);
            line->addWidget(currency);
        }
        break;
    }
    case Kind::Notes: {
        auto *notes = new QPlainTextEdit(parent);
        notes->setFixedHeight(48);
        notes->setTabChangesFocus(true);
        notes->installEventFilter(this);
        bound = shown = notes;
        break;
    }
    case Kind::Check:
        bound = shown = new QCheckBox(labelText(row.key), parent);
        break;
    case Kind::Code: {
        auto *box = new QComboBox(parent);
        // Choices given by the kind are stored as shown. Without any, the box offers the list of
        // locales instead, and never both.
        for (const QString &choice : row.choices)
            box->addItem(choice, choice);
        for (const QString &code : row.choices.isEmpty() ? VLItem::locales() : QStringList()) {
            const QString name = QLocale::territoryToString(QLocale::codeToTerritory(code));
            // Qt answers "Default" or nothing for a code it has no territory for; the bare code is
            // shown then. A code such as DE shows as Germany, while the code itself is kept as the
            // item's data.
            box->addItem(name.isEmpty() || name == QStringLiteral("Default") ? code : name, code);
        }
        bound = shown = box;
        break;
    }
    case Kind::Name: {
        m_lentOutNameBox = new VLComboBox(parent);
        m_lentOutNameBox->setEditable(true);
        // A typed name is taken as the borrower but not added to the list, which holds the names
        // from the cache.
        m_lentOutNameBox->setInsertPolicy(QComboBox::NoInsert);
        bound = shown = m_lentOutNameBox;
        break;
    }
    }
    // The control is named after its key, so it can be found by the attribute it edits.
    bound->setObjectName(row.key);
    m_binding->addRow({row.key, row.kind, bound, row.formatKey});
    return shown;
}

QWidget *VLItemController::dateControl(const VLEditorFormRow &row, QLineEdit *field)
{
    auto *control = new QWidget(m_window);
    auto *line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    // Room for a whole date beside its precision pattern.
    field->setMinimumWidth(96);
    line->addWidget(field, 1);
    if (!row.formatKey.isEmpty()) {
        auto *precision = new VLDateFormatSelectTextField(control);
        precision->setObjectName(row.formatKey);
        precision->setDelegate(this);
        // This entry is what ties a precision field to its date: setDateBit() searches it
        // backwards from the field, and precisionField() forwards from the key.
        m_precisionFields.insert(row.key, precision);
        line->addWidget(precision);
    }
    if (datesWithShortcuts().contains(row.key)) {
        auto *shortcuts = new VLDatePickerPopUpButton(control);
        shortcuts->setObjectName(row.key + QStringLiteral("Shortcuts"));
        auto *menu = new QMenu(shortcuts);
        // clickDateSelector() chooses between the same two sets by whether a precision field
        // exists. Both tests must agree, or a chosen title would not be found again.
        const QStringList &keys
            = row.formatKey.isEmpty() ? VLDateShortcut::lendingKeys() : VLDateShortcut::keysWithPrecision();
        for (const QString &key : keys) {
            const QString title = VLLocalizedString(key);
            // The title travels with the action because clickDateSelector() finds the shortcut by
            // its translated text.
            menu->addAction(title, this, [this, shortcuts, title] { clickDateSelector(shortcuts, title); });
        }
        shortcuts->setMenu(menu);
        shortcuts->setFixedSize(18, 18);
        // Without this entry a click would find no date key and be ignored.
        m_shortcutDateKeys.insert(shortcuts, row.key);
        line->addWidget(shortcuts);
    }
    return control;
}

QWidget *VLItemController::buildButtons()
{
    auto *bar = new QWidget(m_window);
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 0, 16, 0);
    m_previousButton = new QPushButton(VLLocalizedString(QStringLiteral("Previous")), bar);
    m_nextButton = new QPushButton(VLLocalizedString(QStringLiteral("Next")), bar);
    m_cancelButton = new QPushButton(VLLocalizedString(QStringLiteral("Cancel")), bar);
    m_saveButton = new QPushButton(VLLocalizedString(QStringLiteral("Save/OK")), bar);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // No button is the default, so Return in a field never ends the sheet.
    for (QPushButton *button : {m_previousButton, m_nextButton, m_cancelButton, m_saveButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    sizePair(m_previousButton, m_nextButton);
    sizePair(m_cancelButton, m_saveButton);
    line->addWidget(m_previousButton);
    line->addWidget(m_nextButton);
    line->addStretch();
    line->addWidget(m_cancelButton);
    line->addWidget(m_saveButton);
    connect(m_previousButton, &QPushButton::clicked, this, &VLItemController::showPreviousItem);
    connect(m_nextButton, &QPushButton::clicked, this, &VLItemController::showNextItem);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLItemController::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &VLItemController::saveAndClose);

    // The shortcuts belong to the window, so they work whichever field has the focus, unless that
    // field takes the key for itself.
    const auto addShortcut = [this](const QKeySequence &keys, void (VLItemController::*action)()) {
        auto *shortcut = new QShortcut(keys, m_window);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Enter), &VLItemController::saveAndClose);
    addShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Left), &VLItemController::showPreviousItem);
    addShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Right), &VLItemController::showNextItem);
    return bar;
}

// --- Opening, filling, clearing --------------------------------------------------------------------------

void VLItemController::clear()
{
    // The look-up is stopped first, so a late answer cannot fill the emptied sheet.
    cancelFetchItemInformation();
    m_itemDictionary.clear();
    clearFields();
}

// Sets the starting values of a new item and resets the controls. It does not empty the
// dictionary: clear() does that beforehand, while pageTo() leaves it to handleItem(), which
// removes the keys the next item lacks.
void VLItemController::clearFields()
{
    namespace K = VLAttributeKey;
    updatePanelHeaderForAdding(true);
    m_ratingImageView->setRating(0);
    m_coverView->setHasAcceptedDragOrPaste(false);
    m_coverView->setImage(QImage());
    updateRemoveCoverButton();
    m_coverView->clear();
    m_itemDictionary.insert(K::copies, 1);
    m_itemDictionary.insert(K::locale, VLDocument::defaultLocaleCode());
    m_itemDictionary.insert(K::priceLocale, VLDocument::defaultCurrencyCode());
    m_itemDictionary.insert(K::pricePaidLocale, VLDocument::defaultCurrencyCode());
    m_itemDictionary.insert(K::lockedFlag, false);
    m_itemDictionary.remove(imageUserKey);
    m_itemDictionary.remove(K::image);
    m_searchStatusField->clear();
    m_allKeywords.clear();
    m_itemDictionary.insert(K::keywords, QStringList());
    // The flag mirrors lockedFlag and is set beside it, since the fields must be usable again
    // after a locked item.
    m_isLocked = false;
    for (VLDateFormatSelectTextField *field : std::as_const(m_precisionFields))
        field->handleDateBit(0);
    m_itemDictionary.insert(K::ownedFlag, true);
    m_itemDictionary.insert(K::usedFlag, false);
    m_itemDictionary.insert(K::signedFlag, false);
    m_itemDictionary.insert(K::lentOutFlag, false);
    m_warningField->hide();
    for (const QString &code : m_kind.codeKeys)
        m_itemDictionary.insert(code, QString(QLatin1String("")));
    // The lists are emptied before showWorkingCopy() below, or the tables would show the rows of
    // the previous item.
    for (const VLEditorTableDescription &description : m_kind.tables)
        m_itemDictionary.insert(description.attribute, QVariantList());
    setItem(nullptr);
    showWorkingCopy();
}

void VLItemController::showWorkingCopy()
{
    // Everything is redrawn from the dictionary, including a field that holds text still being
    // corrected. Where that text must survive, showWorkingCopyKeys() is used instead.
    m_binding->fill();
    m_listTables->reloadData();
    m_keywordsTokenField->setTokens(m_itemDictionary.value(VLAttributeKey::keywords).toStringList());
    updateControlsEnabled();
}

void VLItemController::showWorkingCopyKeys(const QStringList &keys)
{
    // Only the named fields are refilled, so what the user is typing elsewhere stays.
    for (const QString &key : keys)
        m_binding->fill(key);
    // The lists and the keywords are shown whole when any of them changed.
    const QList<VLEditorTableDescription> &tables = m_kind.tables;
    if (std::any_of(tables.cbegin(), tables.cend(),
            [&keys](const VLEditorTableDescription &table) { return keys.contains(table.attribute); }))
        m_listTables->reloadData();
    if (keys.contains(VLAttributeKey::keywords))
        m_keywordsTokenField->setTokens(m_itemDictionary.value(VLAttributeKey::keywords).toStringList());
}

void VLItemController::handleCacheDictionary(const QVariantMap &cacheDictionary)
{
    m_cacheDictionary = cacheDictionary;
    m_allKeywords = cacheDictionary.value(keywordsCacheKey).toStringList();
    {
        // Offering other names changes no borrower.
        const QSignalBlocker blocker(m_lentOutNameBox);
        // The signals are blocked because a change reported for the borrower would run
        // handleEdited(), which replaces the e-mail address and marks the sheet dirty.
        m_lentOutNameBox->clear();
        m_lentOutNameBox->addItems(cacheDictionary.value(personNameKey).toStringList());
        // Filling an empty combo box makes its first entry current; -1 undoes that, and the fill
        // below puts the item's own borrower back.
        m_lentOutNameBox->setCurrentIndex(-1);
    }
    m_binding->fill(VLAttributeKey::lentToName);
}

void VLItemController::handleIsAdding(bool adding)
{
    // An item being added has no neighbours, so the paging buttons are hidden and switched off.
    // For an existing item their state depends on m_item and the two neighbour functions.
    m_isAdding = adding;
    m_previousButton->setVisible(!adding);
    m_nextButton->setVisible(!adding);
    m_hasPreviousOid = m_hasNextOid = !adding;
    if (!adding)
        updatePreviousNextButtonState();
    else {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
    }
}

void VLItemController::prepareToOpen()
{
    m_hasOpened = false;
    m_hasSavedSinceOpening = false;
    // The code field is selected once the sheet is up.
    QTimer::singleShot(0, this, [this] {
        if (auto *field = qobject_cast<QLineEdit *>(m_binding->control(m_kind.codeKeys.value(0)));
            field && m_window->isVisible()) {
            field->setFocus();
            field->selectAll();
        }
    });
    m_hasOpened = true;
    // Changes made while the sheet was being filled do not count as the user's, so this is called
    // after filling.
    m_isDirty = false;
}

void VLItemController::handleNeighbourOids(NeighbourOid next, NeighbourOid previous)
{
    // Each function takes an oid and answers its neighbour's, empty at the end of the list. The
    // buttons are not updated here; updatePreviousNextButtonState() does that when it is next
    // called.
    m_nextOid = std::move(next);
    m_previousOid = std::move(previous);
}

void VLItemController::handleItem(VLItem *item)
{
    // With a null item nothing else is touched, so the sheet keeps the values clearFields() gave
    // it for a new item.
    setItem(item);
    if (!item)
        return;
    namespace K = VLAttributeKey;
    // The kind's keys, then the common ones, are copied; a value the item lacks is removed.
    QStringList allKeys;
    for (const QString &key : m_kind.kindKeys + commonKeys()) {
        allKeys.append(key);
        const QVariant value = item->value(key);
        if (!VLValue::isNothing(value))
            m_itemDictionary.insert(key, value);
        else
            m_itemDictionary.remove(key);
    }
    // The lists are stored even when the item has none, so that each table finds a list under its
    // attribute.
    for (const VLEditorTableDescription &description : m_kind.tables)
        m_itemDictionary.insert(description.attribute, item->value(description.attribute).toList());
    m_itemDictionary.insert(allKeysKey, allKeys);
    // An item without a stored precision gives 0 here, the same value clearFields() uses.
    for (const QString &date : datesWithPrecision())
        m_precisionFields.value(date)->handleDateBit(m_itemDictionary.value(date + bitFlagSuffix).toLongLong());
    for (const QString &key : {K::priceLocale, K::pricePaidLocale}) {
        // An item may lack a currency; the default one is shown, and save() stores it for a link
        // that is still missing.
        if (m_itemDictionary.value(key).toString().isEmpty())
            m_itemDictionary.insert(key, VLDocument::defaultCurrencyCode());
    }
    // Set before showWorkingCopy() below, which switches the controls and must know the lock of
    // this item, not of the last one.
    m_isLocked = m_itemDictionary.value(K::lockedFlag).toBool();
    m_ratingImageView->setRating(item->value(K::rating).toLongLong());
    m_coverView->clear();
    m_coverView->setImage(item->image());
    updateRemoveCoverButton();
    // A picture the user supplied is told apart from a fetched one by its key in the working copy;
    // coverToTake() later decides by the view's flag.
    const bool userImage = m_itemDictionary.contains(imageUserKey);
    m_coverView->setHasAcceptedDragOrPaste(userImage);
    m_coverView->setHasUserImage(userImage);
    m_itemDictionary.insert(K::keywords, item->keywords());
    updatePanelHeaderForAdding(false);
    // What the sites answered for the previous item is cleared from the grid.
    m_fetchGridView->reset();
    showWorkingCopy();
}

// --- Editing --------------------------------------------------------------------------------------------

void VLItemController::handleEdited(const QString &key)
{
    namespace K = VLAttributeKey;
    if (key == K::priceLocale || key == K::pricePaidLocale) {
        // The price is shown, and what is typed read, in the currency just chosen.
        m_binding->reformat(key == K::priceLocale ? K::price : K::pricePaid);
    } else if (key == K::usedFlag) {
        // An item that is not used has no date of use. The date is dropped at once, and setting
        // the box again does not bring it back.
        if (!m_itemDictionary.value(K::usedFlag).toBool()) {
            m_itemDictionary.remove(K::dateUsed);
            m_binding->fill(K::dateUsed);
        }
        // The precision of this date may be chosen only while usedFlag is set, so the field is
        // repainted when the flag changes.
        m_precisionFields.value(K::dateUsed)->update();
    } else if (key == K::lockedFlag) {
        m_isLocked = m_itemDictionary.value(K::lockedFlag).toBool();
        updateControlsEnabled();
    } else if (key == K::lentToName) {
        // The e-mail address of a person the address book knows; a borrower it does not know has none.
        const QString email = VLDocument::peopleFromAddressBookEmailDict()
                                  .value(m_itemDictionary.value(K::lentToName).toString())
                                  .toString();
        // The address follows the name each time the name changes, so one typed by hand is
        // replaced or removed as well.
        if (email.isEmpty())
            m_itemDictionary.remove(K::lentToEmail);
        else
            m_itemDictionary.insert(K::lentToEmail, email);
        m_binding->fill(K::lentToEmail);
    } else if (key == K::lentOutFlag) {
        if (!m_itemDictionary.value(K::lentOutFlag).toBool()) {
            // Clearing the box drops the borrower and both dates for good; each field is refilled
            // to show that it is now empty.
            for (const QString &lending : {K::lentToName, K::lentToEmail, K::dateLent, K::dateDue}) {
                m_itemDictionary.remove(lending);
                m_binding->fill(lending);
            }
        }
    }
    makeDirty();
}

void VLItemController::makeDirty()
{
    // The flag makes pageTo() save before it leaves the item. The cover button is refreshed here
    // because a dropped picture reports itself through this method too.
    m_isDirty = true;
    updateRemoveCoverButton();
}

void VLItemController::updateControlsEnabled()
{
    const bool enabled = isControlEnabled();
    // The lock's own check box is left out, or a locked item could never be unlocked.
    for (const VLItemFormBinding::Row &row : m_binding->rows()) {
        if (row.control != m_lockedButton)
            row.control->setEnabled(enabled);
    }
    for (QWidget *control : std::initializer_list<QWidget *> {m_coverView, m_ratingImageView, m_removeCoverButton})
        control->setEnabled(enabled);
    if (m_searchButton) {
        m_searchButton->setEnabled(enabled);
        // Cancel is the reverse of the others: it is of use only while a look-up runs.
        m_cancelSearchButton->setEnabled(m_isFetching);
    }
    for (auto it = m_shortcutDateKeys.cbegin(); it != m_shortcutDateKeys.cend(); ++it)
        it.key()->setEnabled(enabled);
    // These fields are not disabled but repainted; whether they may be edited is answered by
    // canEditDateFormatTextField().
    for (VLDateFormatSelectTextField *field : std::as_const(m_precisionFields))
        field->update();
    m_listTables->setEnabled(enabled);
    for (QPushButton *button : std::as_const(m_listButtons))
        button->setEnabled(enabled);
    m_keywordsTokenField->setEnabled(enabled);
}

void VLItemController::updateRemoveCoverButton()
{
    m_removeCoverButton->setVisible(!m_coverView->image().isNull());
}

void VLItemController::dropOnCoverView()
{
    makeDirty();
}

void VLItemController::removeCover()
{
    // Every key a cover can come back from goes with it, so Save never restores a removed cover.
    for (const QString &key : VLItem::carriedImageKeys)
        m_itemDictionary.remove(key);
    // The fetched bytes and their address are not among the carried keys, so they are removed
    // separately.
    m_itemDictionary.remove(VLAttributeKey::image);
    m_itemDictionary.remove(VLAttributeKey::imageUrl);
    m_coverView->setImage(QImage());
    updateRemoveCoverButton();
    m_coverView->setHasAcceptedDragOrPaste(false);
    m_coverView->clear();
    // This makes save() hand over the now empty cover; otherwise the item would keep its stored
    // one.
    m_coverView->setHasChanged(true);
    makeDirty();
}

// --- Dates --------------------------------------------------------------------------------------------

VLDateFormatSelectTextField *VLItemController::precisionField(const QString &dateKey) const
{
    return m_precisionFields.value(dateKey);
}

std::optional<bool> VLItemController::canEditDateFormatTextField(VLDateFormatSelectTextField *field)
{
    if (!field)
        return true;
    // This date has a second condition: its precision has a meaning only while the item counts as
    // used.
    if (field == precisionField(VLAttributeKey::dateUsed))
        return isControlEnabled() && m_itemDictionary.value(VLAttributeKey::usedFlag).toBool();
    for (auto it = m_precisionFields.cbegin(); it != m_precisionFields.cend(); ++it) {
        if (it.value() == field)
            return isControlEnabled();
    }
    // A field this sheet does not know is not restricted by it.
    return true;
}

void VLItemController::setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender)
{
    // The search goes from the field back to its date key; an unknown sender gives an empty key
    // and is ignored.
    const QString dateKey = m_precisionFields.key(sender);
    if (dateKey.isEmpty())
        return;
    // The new precision must be in the working copy before reformat(), which shows the date again
    // by it.
    m_itemDictionary.insert(dateKey + bitFlagSuffix, dateBit);
    m_binding->reformat(dateKey);
    makeDirty();
}

void VLItemController::clickDateSelector(VLDatePickerPopUpButton *sender, const QString &title)
{
    const QString dateKey = m_shortcutDateKeys.value(sender);
    if (dateKey.isEmpty())
        return;
    VLDateFormatSelectTextField *precision = precisionField(dateKey);
    // The time is taken once, before the search, so the shortcut is resolved against one moment.
    const QDateTime now = VLDateShortcut::currentDate();
    const QStringList &keys = precision ? VLDateShortcut::keysWithPrecision() : VLDateShortcut::lendingKeys();
    for (const QString &key : keys) {
        if (VLLocalizedString(key) != title)
            continue;
        // The last argument asks for a precision as well, which the lending dates have no place
        // for.
        const std::optional<VLDateShortcut::Result> result = VLDateShortcut::resolve(key, now, precision != nullptr);
        if (!result)
            continue;
        m_itemDictionary.insert(dateKey, result->date);
        // Field and working copy both receive the precision, and before the date is filled in, so
        // the text is written in the form that goes with it.
        if (precision && result->dateBit) {
            precision->handleDateBit(*result->dateBit);
            m_itemDictionary.insert(dateKey + bitFlagSuffix, *result->dateBit);
        }
        m_binding->fill(dateKey);
        makeDirty();
    }
}

// --- Saving, closing, paging -----------------------------------------------------------------------------

QString VLItemController::warning() const
{
    // isHidden() tells whether the field was hidden on purpose. Testing for visibility would lose
    // the warning while the sheet itself is not on screen.
    return m_warningField->isHidden() ? QString() : m_warningField->text();
}

void VLItemController::showWarning(const QString &text)
{
    m_warningField->setText(text);
    m_warningField->setVisible(!text.isEmpty());
}

bool VLItemController::save()
{
    namespace K = VLAttributeKey;
    const QDateTime now = VLDateShortcut::currentDate();
    // Without a document nothing is saved and the item is kept.
    if (!m_document)
        return false;
    // What is still being typed in a cell or the keywords field is part of what is saved.
    m_listTables->commitEditing();
    m_keywordsTokenField->commitEntry();
    prepareToSave();
    // Asked before m_item is assigned below, since afterwards a new item looks like an existing
    // one.
    const bool isNew = !m_item;
    bool changed = isNew;
    bool coverTaken = true;
    if (isNew) {
        // A new item is made as every looked-up row is, with the well's cover when it changed.
        m_item = m_document->newItemFromFetchedRow(
            m_itemDictionary, m_coverView->hasChanged() ? coverToTake() : VLNewItemCover(), &coverTaken);
        if (!m_item)
            return false;
    } else {
        // The answer tells whether an attribute really differs. With the cover, the currencies and
        // the rating it decides whether the item counts as modified.
        changed = m_item->takeAttributesFromDictionary(m_itemDictionary);
        if (m_coverView->hasChanged()) {
            const VLNewItemCover cover = coverToTake();
            coverTaken = m_item->takeInCover(cover.picture, cover.data, cover.url, cover.type, cover.isUser);
        }
    }
    // A currency the item lacks was shown as the default one; the save stores what was shown.
    for (const auto &[link, key] : {std::pair {VLItem::priceLocaleKey, K::priceLocale},
             std::pair {VLItem::pricePaidLocaleKey, K::pricePaidLocale}}) {
        // A currency the item already has was dealt with above. For a missing one the value counts
        // as a change only if the link exists after it was set.
        if (m_item->object(link))
            continue;
        m_item->setValue(key, m_itemDictionary.value(key));
        changed = changed || m_item->object(link) != nullptr;
    }
    // The rating lives in its view and not in the working copy, so it is compared and stored
    // separately.
    if (m_ratingImageView->rating() != m_item->value(K::rating).toLongLong()) {
        m_item->setValue(K::rating, m_ratingImageView->rating());
        changed = true;
    }
    // The mark is cleared so that a later save does not take the same cover in again.
    if (m_coverView->hasChanged()) {
        m_coverView->setHasChanged(false);
        changed = true;
    }
    m_item->updateCoverImageStatus();
    // An item that is no longer lent out may still hold its lending record; setting the flag
    // through the item deals with that.
    if (!m_itemDictionary.value(K::lentOutFlag).toBool() && m_item->lendingContext())
        m_item->setLentOutFlag(false);
    // An item saved without a difference keeps its date, and the document's lists, caches and
    // change count below are left alone too.
    if (changed)
        m_item->setValue(K::dateModified, now);
    if (isNew) {
        // A new item enters the document only here, when its cover, currencies, rating and date
        // are set.
        m_document->enterNewItems({m_item});
    } else if (changed) {
        m_document->updateOid(m_item->oid());
        m_document->updateSmartListsWithItem(m_item);
        m_document->updateMainCachesWithItems({m_item->oid()});
        m_document->updateChangeCount();
    }
    m_hasSavedSinceOpening = m_hasSavedSinceOpening || changed;
    // From here on the sheet holds no item, so callers that need its oid must read it before they
    // save. The answer tells of the cover alone, not of the other attributes.
    setItem(nullptr);
    return coverTaken;
}

VLNewItemCover VLItemController::coverToTake() const
{
    namespace K = VLAttributeKey;
    // A picture from the user goes with its raw data and without an address. A fetched one takes
    // its bytes and address from the working copy, where takeLookupResult() put them.
    if (m_coverView->hasUserImage())
        return {m_coverView->image(), m_coverView->rawImageData(), QString(), m_coverView->imageType(), true};
    return {m_coverView->image(), m_itemDictionary.value(K::image).toByteArray(),
        m_itemDictionary.value(K::imageUrl).toString(), m_coverView->imageType(), false};
}

void VLItemController::saveAndClose()
{
    // A look-up still running would fill the closed sheet, or save a dropped code a second time.
    cancelFetchItemInformation();
    // Tested before save() touches the item, so text that cannot be read never leads to a
    // half-finished save.
    if (refusesUnreadableText())
        return;
    if (!save()) {
        // The rest of the save stands; the sheet stays open to tell of the cover.
        warnOfCoverNotTakenIn();
        return;
    }
    finish(1);
}

bool VLItemController::refusesUnreadableText()
{
    // True means that the caller must stop; the user has then been told by the warning and a beep.
    if (unreadableKeys().isEmpty())
        return false;
    showWarning(VLLocalizedString(
        QStringLiteral("Some fields hold text that cannot be read. Correct or empty the marked fields.")));
    VLNamedSounds::beep();
    return true;
}

void VLItemController::warnOfCoverNotTakenIn()
{
    showWarning(VLLocalizedString(QStringLiteral("The cover could not be taken in. The other changes were saved.")));
}

void VLItemController::saveAndRemainOpen()
{
    save();
}

void VLItemController::cancel()
{
    // The finished handler does the same again when the window ends, which has no further effect.
    cancelFetchItemInformation();
    setItem(nullptr);
    finish(0);
}

void VLItemController::finish(int result)
{
    // The sheet ends on its own dialog, whichever window is the main one.
    if (m_window)
        m_window->done(result);
}

void VLItemController::updatePreviousNextButtonState()
{
    // Without an item the oid is empty and both buttons are switched off. A neighbour function
    // that was never set counts as having no neighbour.
    const QString oid = m_item ? m_item->oid() : QString();
    m_hasPreviousOid = !oid.isEmpty() && m_previousOid && !m_previousOid(oid).isEmpty();
    m_hasNextOid = !oid.isEmpty() && m_nextOid && !m_nextOid(oid).isEmpty();
    m_previousButton->setEnabled(m_hasPreviousOid);
    m_nextButton->setEnabled(m_hasNextOid);
}

void VLItemController::showNextItem()
{
    if (m_item && m_nextOid)
        pageTo(m_nextOid(m_item->oid()));
    // pageTo() switches the buttons while no item is loaded yet, so they must be worked out again
    // for the item now shown.
    updatePreviousNextButtonState();
}

void VLItemController::showPreviousItem()
{
    if (m_item && m_previousOid)
        pageTo(m_previousOid(m_item->oid()));
    updatePreviousNextButtonState();
}

void VLItemController::pageTo(const QString &oid)
{
    // At either end of the list the neighbour is empty and the sheet stays as it is.
    if (oid.isEmpty() || !m_document)
        return;
    // The look-up belongs to the item being left; its answers must not arrive in the next one.
    cancelFetchItemInformation();
    // Paging would save without the text the user typed; it waits for the field instead.
    if (refusesUnreadableText())
        return;
    // An item without edits is not saved, so leafing through the library changes nothing.
    if (m_isDirty && !save())
        warnOfCoverNotTakenIn();
    m_isDirty = false;
    // The order counts: the fields are reset first, the cache fills the list of borrowers, and
    // handleItem() comes last so that the item's values stand over the defaults.
    clearFields();
    handleIsAdding(false);
    handleCacheDictionary(m_document->cacheDictionary());
    handleItem(m_document->itemForOid(oid));
}

// --- Looking the item up online ---------------------------------------------------------------------------

std::optional<QString> VLItemController::displayAttributeKeyForKey(const QString &key)
{
    // A null string means that the document has no such key; an empty one that is not null is
    // passed on as it is.
    const QString displayKey = m_document ? m_document->displayAttributeKeyForKey(key) : QString();
    if (displayKey.isNull())
        return std::nullopt;
    return displayKey;
}

void VLItemController::search()
{
    // The Search button and Return in the code field both come here. A second request during a
    // look-up is dropped, not queued.
    if (!m_isFetching)
        fetchItemInformation();
}

void VLItemController::fetchItemInformation()
{
    if (m_isFetching)
        return;
    // The check may rewrite the codes, for instance when it recognises a scan, so its codes go
    // back into the working copy and onto the screen before the outcome is looked at. The user
    // sees the corrected code even if the look-up is then refused.
    const VLCodeCheck check = m_kind.checkCodes(m_itemDictionary);
    for (const QString &key : m_kind.codeKeys) {
        if (check.codes.contains(key))
            m_itemDictionary.insert(key, check.codes.value(key));
    }
    showWorkingCopyKeys(m_kind.codeKeys);
    if (check.recognisedScan)
        VLNamedSounds::play(VLNamedSounds::scanBeep);
    if (check.warning)
        refuseLookup(check.warning->title, check.warning->message);
    else
        startLookup(check.codeDictionary);
}

void VLItemController::handleDraggedInCode(const QString &type, const QString &code)
{
    // The request to save is set before the look-up starts and is withdrawn by refuseLookup(), by
    // a look-up that cannot start and by cancelling. If it survives, endLookup() saves and closes.
    m_shouldSaveAfterFetchingIsDone = true;
    // A kind that names no types for dropped codes accepts its own code keys. The look-up below
    // reads the code from the working copy, so it must be entered there first.
    if ((m_kind.droppedCodeTypes.isEmpty() ? m_kind.codeKeys : m_kind.droppedCodeTypes).contains(type)) {
        m_draggedCodeDictionary.clear();
        m_draggedCodeDictionary.insert(type, code);
        m_itemDictionary.insert(type, code);
        showWorkingCopyKeys({type});
    }
    fetchItemInformation();
}

void VLItemController::updatePanelHeaderForAdding(bool adding)
{
    if (!m_panelHeaderView)
        return;
    const QString &type = m_kind.itemType;
    const QSize iconSize(headerIconSize, headerIconSize);
    // The names are put together from the mode and the kind: editing a book asks for the image
    // "Edit-Book" and the title "Edit Book".
    m_panelHeaderView->setIcon(
        VLNamedImages::image((adding ? QStringLiteral("Add-") : QStringLiteral("Edit-")) + type, iconSize));
    m_panelHeaderView->setTitle(
        VLLocalizedString((adding ? QStringLiteral("Add ") : QStringLiteral("Edit ")) + type));
    m_panelHeaderView->setDescriptor(
        VLLocalizedString(adding ? QStringLiteral("Fill in the fields that apply below and click "
                                                  "the save button to add a new item to your library.")
                                 : QStringLiteral("Fill in the fields that apply below and click "
                                                  "the save button to save your changes.")));
    m_panelHeaderView->update();
}

void VLItemController::startLookup(const QVariantMap &codeDictionary)
{
    if (m_isFetching || !m_lookup)
        return;
    // This dictionary records across the answers of one look-up what has been taken, so a new
    // look-up must start with it empty.
    m_doneFetchingDictionary.clear();
    if (m_lookup->start(codeDictionary)) {
        // With the flag set, a second search is refused and Cancel becomes usable;
        // updateControlsEnabled() must come after it to see the new state.
        m_isFetching = true;
        updateControlsEnabled();
    } else {
        // A dropped code stays in the open sheet for the user to act on.
        m_shouldSaveAfterFetchingIsDone = false;
    }
    makeDirty();
}

void VLItemController::refuseLookup(const QString &title, const QString &message)
{
    // The dropped code could not be looked up, so the sheet must not save and close by itself over
    // the warning.
    m_shouldSaveAfterFetchingIsDone = false;
    VLNamedSounds::beep();
    QMessageBox *alert
        = VLCategory::warningAlertWithTitle(VLLocalizedString(title), VLLocalizedString(message), m_window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and leaves the event loop running, so the box frees itself when
    // closed.
    alert->open();
}

void VLItemController::cancelFetchItemInformation()
{
    // Cleared even when no look-up runs, so an old request cannot make a later look-up save by
    // surprise.
    m_shouldSaveAfterFetchingIsDone = false;
    if (!m_isFetching)
        return;
    m_lookup->cancel();
    m_isFetching = false;
    updateControlsEnabled();
}

void VLItemController::takeLookupResult(const QVariantMap &userInfo)
{
    namespace K = VLAttributeKey;
    if (!m_document)
        return;
    const QVariantMap result = userInfo.value(VLFetchManager::itemDictKey).toMap();
    // Taken before the merge, it is what the loops below compare with.
    const QVariantMap before = m_itemDictionary;
    // A site earlier in the user's order keeps its values whichever site answers first.
    m_document->transferDataFromSourceDictionary(
        result, m_itemDictionary, m_doneFetchingDictionary, result.value(VLFetchManager::orderKey).toLongLong());
    // The merge comes first; these three steps then turn what it left in the dictionary into table
    // rows, a picture and precisions.
    takeFetchedLists();
    showFetchedCover();
    updateDateBitsFromDictionary(m_itemDictionary);
    // Only what the site brought is shown again; a field still being corrected keeps its text.
    QStringList changed;
    // The first loop finds new and altered values, the second those that have gone. With title A
    // and series B before, and title A and genre C after, the first adds genre and the second
    // series, while the title field is left alone.
    for (auto entry = m_itemDictionary.cbegin(); entry != m_itemDictionary.cend(); ++entry) {
        if (before.value(entry.key()) != entry.value())
            changed << entry.key();
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        if (!m_itemDictionary.contains(entry.key()))
            changed << entry.key();
    }
    showWorkingCopyKeys(changed);
    // The price is shown in the currency the site gave it in.
    m_binding->reformat(K::price);
    makeDirty();
}

void VLItemController::takeFetchedLists()
{
    for (const VLEditorTableDescription &description : m_kind.tables) {
        // A kind without a separate fetched key gets its list under the attribute itself, and the
        // merge has already put it there.
        if (description.fetchedKey.isEmpty() || !m_itemDictionary.contains(description.fetchedKey))
            continue;
        // A site leaves out a name or a role it does not know; the table's rows hold both.
        QVariantList rows = m_itemDictionary.take(description.fetchedKey).toList();
        for (QVariant &row : rows) {
            QVariantMap entries = row.toMap();
            for (const VLEditorTableColumn &column : description.columns) {
                if (!column.entryKey.isEmpty() && !entries.contains(column.entryKey))
                    entries.insert(column.entryKey, QString(QLatin1String("")));
            }
            row = entries;
        }
        m_itemDictionary.insert(description.attribute, rows);
    }
}

void VLItemController::showFetchedCover()
{
    namespace K = VLAttributeKey;
    // A picture from the user goes before one from a site. Both are decoded and brought to size
    // for display, while the bytes in the working copy stay as they came.
    if (const QByteArray userImage = m_itemDictionary.value(imageUserKey).toByteArray(); !userImage.isEmpty()) {
        QImage picture = QImage::fromData(userImage);
        VLCategory::normalizeSize(picture);
        m_coverView->setImage(picture);
        m_coverView->setHasUserImage(true);
    } else if (const QByteArray image = m_itemDictionary.value(K::image).toByteArray(); !image.isEmpty()) {
        QImage picture = QImage::fromData(image);
        VLCategory::normalizeSize(picture);
        m_coverView->setImage(picture);
        // Save stores the fetched cover.
        m_coverView->setHasChanged(true);
        m_coverView->setHasUserImage(false);
    } else {
        // Nothing changed: Save keeps the item's stored cover.
        m_coverView->setImage(QImage());
        m_coverView->setHasUserImage(true);
    }
    updateRemoveCoverButton();
}

void VLItemController::updateDateBitsFromDictionary(const QVariantMap &dictionary)
{
    for (const QString &date : {VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished}) {
        const auto bit = dictionary.constFind(date + bitFlagSuffix);
        VLDateFormatSelectTextField *field = precisionField(date);
        // Without a precision in the dictionary the field keeps the one it has.
        if (bit == dictionary.cend() || !field)
            continue;
        field->handleDateBit(bit->toLongLong());
        // The dictionary passed in can be m_itemDictionary itself, which setDateBit() writes to.
        // The number is read before that call, and the iterator must not be used after it.
        setDateBit(bit->toLongLong(), field);
    }
}

void VLItemController::endLookup()
{
    // Cleared before a possible save: saveAndClose() would otherwise cancel a look-up that has
    // already ended, and the controls would stay off.
    m_isFetching = false;
    m_doneFetchingDictionary.clear();
    updateControlsEnabled();
    // Set only for a dropped code. It is cleared first, so that a save which leaves the sheet open
    // is not repeated after the next look-up.
    if (m_shouldSaveAfterFetchingIsDone) {
        m_shouldSaveAfterFetchingIsDone = false;
        saveAndClose();
    }
}
