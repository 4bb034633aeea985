/*
 * Runs a sheet that edits the attributes of several items at once, with one variant of the sheet
 * registered for each item kind. The constructor makes the edit model first and the widgets after
 * it, since the widgets are filled from the model. showValues() carries values from the model to
 * the widgets, and what the person changes goes back through the model's setValue() and
 * setDateBit(), one attribute key at a time. The attribute key is the link throughout: it names
 * the control, finds its label and looks up its value. Edits stay in the model until save() or
 * cancel() ends them there, and both then close the window through finish().
 */
#include "batch/VLMultipleItemEditController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/VLMultipleEditListModel.h"
#include "document/VLDocument.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLLayout.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLValue.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDatePickerPopUpButton.h"
#include "widgets/VLDateShortcut.h"
#include "widgets/VLImageView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLNullPlaceholderDelegate.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"
#include "widgets/ViewCategory.h"
#include "window/VLSheetRegistry.h"

namespace {

namespace Key = VLAttributeKey;

constexpr int headerIconSize = 48;
constexpr int margin = 20;
constexpr int gap = 8;
constexpr int listTableHeight = 76;
constexpr int shortcutButtonSide = 18;
constexpr qreal shortcutFontSize = 9.0;

// Appended to a date's key to ask the model for that date's precision, which is kept apart from
// the date itself.
const QString bitFlagSuffix = QStringLiteral("BitFlag");

// The key is held by reference, so a row must name a string that outlives the table, as the
// attribute key constants do. The label is a lookup key, turned into the shown text by addLabel().
struct LabelledKey
{
    const QString &key;
    const char *label;
};

// The plain fields every kind has, in the order they stand in the sheet.
const QList<LabelledKey> &textFields()
{
    static const QList<LabelledKey> fields = {
        {Key::copies, "_Copies"},
        {Key::genre, "_Genre"},
        {Key::source, "_Source"},
        {Key::location, "_Location"},
        {Key::language, "_Language"},
        {Key::originalLanguage, "_Original_Language"},
        {Key::series, "_Series"},
        {Key::format, "_Format"},
    };
    return fields;
}

// These become pop-ups with "No" and "Yes" whose values are true booleans, not texts; see
// buildFields().
const QList<LabelledKey> &flagPopUps()
{
    static const QList<LabelledKey> flags = {
        {Key::signedFlag, "_Signed"},
        {Key::ownedFlag, "_Owned"},
        {Key::usedFlag, "_Used"},
        {Key::lentOutFlag, "_Lent_Out"},
    };
    return flags;
}

// A date's row in the sheet. Without precision the date is read and written with bit 0, and the
// lending shortcuts are offered in place of the ones that carry a precision.
struct DateRow
{
    const QString &key;
    const char *label;
    bool withPrecision;
    bool withShortcuts;
};

// The dates of the middle column. The two publication dates get no shortcut menu.
const QList<DateRow> &dateRows()
{
    static const QList<DateRow> rows = {
        {Key::dateObtained, "_Date_Obtained", true, true},
        {Key::dateUsed, "_Date_Used", true, true},
        {Key::datePublished, "_Date_Published", true, false},
        {Key::originalDatePublished, "_Original_Date_Published", true, false},
    };
    return rows;
}

// Kept apart from dateRows() because these stand in the first column, below the borrower's name
// and email, and take no precision.
const QList<DateRow> &loanDateRows()
{
    static const QList<DateRow> rows = {
        {Key::dateLent, "_Date_Lent", false, true},
        {Key::dateDue, "_Date_Due", false, true},
    };
    return rows;
}

// The whole numbers among the plain fields: stored as numbers, as the items keep them.
bool isCount(const QString &key)
{
    // The issue count is not in textFields(), so it gets here through a kind's own fields.
    return key == Key::copies || key == Key::issueCount;
}

// Falls back to the code itself when Qt has no territory for it: codeToTerritory() then answers
// "any territory", whose name is "Default" and would tell the person nothing.
QString countryTitle(const QString &code)
{
    const QString name = QLocale::territoryToString(QLocale::codeToTerritory(code));
    return name.isEmpty() || name == QStringLiteral("Default") ? code : name;
}

QVariantList variants(const QStringList &texts)
{
    return QVariantList(texts.cbegin(), texts.cend());
}

} // namespace

// Adds one factory per kind. The factory keeps the pointer to the kind and uses it when the sheet
// is made, so the kinds must live as long as the registry can call it.
void VLMultipleItemEditController::registerSheets(VLSheetRegistry &registry)
{
    for (const VLMultipleEditKind *kind : VLMultipleEditKind::all()) {
        registry.registerSheet(VLSheetRegistry::multipleEditControllerName(kind->itemType),
            [kind](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
                return std::make_unique<VLMultipleItemEditController>(document, parent, *kind);
            });
    }
}

VLMultipleItemEditController::VLMultipleItemEditController(
    VLDocument &document, QWidget *parent, const VLMultipleEditKind &kind)
    : m_kind(kind)
    , m_document(&document)
    , m_parent(parent)
    , m_model(std::make_unique<VLMultipleItemEditModel>(document))
{
    // Must come after the model exists: the list tables are constructed on it and build() ends by
    // showing its values.
    build();
}

VLMultipleItemEditController::~VLMultipleItemEditController()
{
    // The window is a child of the parent widget, not of this object, so it has to be deleted here
    // to go away with the controller.
    delete m_window.data();
}

void VLMultipleItemEditController::setVlDocument(VLDocument *document)
{
    // No document, or the one already in use, leaves the model and the edits gathered in it as
    // they are.
    if (!document || document == m_document)
        return;
    m_document = document;
    m_model = std::make_unique<VLMultipleItemEditModel>(*document);
    clear();
}

// --- Building the sheet ------------------------------------------------------------------------------------

void VLMultipleItemEditController::build()
{
    m_window = new VLGradientPanel(m_parent);
    m_window->setObjectName(VLSheetRegistry::multipleEditControllerName(m_kind.itemType));
    m_window->setGradientHeaderHeight(gradientHeaderHeight);

    m_panelHeaderView = new VLPanelHeaderView(m_window);
    m_panelHeaderView->setObjectName(QStringLiteral("panelHeaderView"));
    m_panelHeaderView->setTitle(VLLocalizedString(QStringLiteral("Get Info")));
    m_panelHeaderView->setDescriptor(VLLocalizedString(
        QStringLiteral("Fill in the fields that apply below and click the save button to save your changes.")));
    m_panelHeaderView->setIcon(VLNamedImages::image(m_kind.icon, QSize(headerIconSize, headerIconSize)));

    // The buttons come before the layout because their height decides the layout's bottom margin.
    buildButtons();
    auto *body = new QHBoxLayout(m_window);
    const int buttonRow = m_saveButton->sizeHint().height();
    // The header and the buttons are not in this layout but placed by hand in layOutButtons(), so
    // the margins keep their space free. With buttons 24 high the bottom margin is 20 + 24 + 8 =
    // 52.
    body->setContentsMargins(margin, int(gradientHeaderHeight) + gap, margin, margin + buttonRow + gap);
    body->setSpacing(2 * gap);
    body->addWidget(buildFields(), 0, Qt::AlignTop);
    body->addWidget(buildDates(), 0, Qt::AlignTop);
    body->addWidget(buildLists(), 1);

    // The size is fixed from the empty controls before the values go in, so the length of a value
    // does not change the sheet. layOutButtons() reads this size and therefore has to follow.
    m_window->setFixedSize(m_window->sizeHint());
    layOutButtons();
    showValues();
}

void VLMultipleItemEditController::buildButtons()
{
    m_cancelButton = new QPushButton(m_window);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new QPushButton(m_window);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Return in a field must not end the sheet.
    for (QPushButton *button : {m_cancelButton, m_saveButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Both ways out go through this object, so that the model is told before the window closes.
    connect(m_cancelButton, &QPushButton::clicked, this, &VLMultipleItemEditController::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &VLMultipleItemEditController::save);
}

void VLMultipleItemEditController::layOutButtons()
{
    // Valid only once build() has fixed the window's size; everything below is measured from its
    // right and bottom edges.
    const int width = m_window->width();
    m_panelHeaderView->setGeometry(0, 0, width, int(gradientHeaderHeight));
    // The right button keeps its right edge at the margin, the left one its left edge before it.
    const int rowHeight = m_saveButton->sizeHint().height();
    const int top = m_window->height() - margin - rowHeight;
    const int buttonWidth = int(minimumButtonWidth);
    m_saveButton->setGeometry(width - margin - buttonWidth, top, buttonWidth, rowHeight);
    // For a window 900 wide and buttons 108 wide, the save button starts at 900 - 20 - 108 = 772
    // and this one at 900 - 20 - 216 - 8 = 656, so it ends at 764, the gap of 8 before the other.
    m_cancelButton->setGeometry(width - margin - 2 * buttonWidth - gap, top, buttonWidth, rowHeight);
    // The buttons were made without a text; their texts are handed over here, together with the
    // least width used above.
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")),
        VLLocalizedString(QStringLiteral("Save/OK")), m_cancelButton, m_saveButton, minimumButtonWidth);
}

// Puts the label in column 0 of the row. The control must already have its object name, because
// the kind is asked for its own wording by that name.
void VLMultipleItemEditController::addLabel(QGridLayout *grid, int row, const QString &labelKey, QWidget *control)
{
    // A kind may name a shared attribute in its own words.
    const QString key = m_kind.label(control->objectName(), labelKey);
    auto *label = new QLabel(VLMultipleItemEditModel::valueForUndefinedKey(key).toString(), m_window);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
}

void VLMultipleItemEditController::addTextField(QGridLayout *grid, const QString &key, const QString &label)
{
    // Taken once, before the label goes in: adding the label makes the grid grow, and asking again
    // would put the field one row below its label.
    const int row = grid->rowCount();
    auto *field = new QLineEdit(m_window);
    field->setObjectName(key);
    addLabel(grid, row, label, field);
    if (isCount(key))
        field->setValidator(new QIntValidator(0, 999999, field));
    // textEdited comes from typing and not from setText(), so showValues() can fill the field
    // without marking the attribute as changed. An emptied field stores an empty value rather than
    // an empty text, and a count typed as "12" is stored as the number 12.
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString &text) {
        if (text.isEmpty())
            m_model->setValue(key, {});
        else
            m_model->setValue(key, isCount(key) ? QVariant(text.toLongLong()) : QVariant(text));
    });
    grid->addWidget(field, row, 1);
    // showValues() finds the field again by this key.
    m_textFields.insert(key, field);
}

// The choices are the stored values and the titles the shown texts; they correspond by position,
// so both lists must have the same order and length. The flags are the exception and set their
// values afterwards.
void VLMultipleItemEditController::addPopUp(
    QGridLayout *grid, const QString &key, const QString &label, const QStringList &choices, const QStringList &titles)
{
    const int row = grid->rowCount();
    auto *popUp = new QComboBox(m_window);
    popUp->setObjectName(key);
    addLabel(grid, row, label, popUp);
    popUp->addItems(titles);
    QVariantList values = variants(choices);
    // activated is sent for the person's choice, not for setCurrentIndex(), so showing values
    // marks nothing. The value is looked up at the moment of choosing, which lets buildFields()
    // replace the list after the pop-up is made.
    connect(popUp, &QComboBox::activated, this,
        [this, key](int index) { m_model->setValue(key, m_popUpValues.value(key).value(index)); });
    grid->addWidget(popUp, row, 1);
    m_popUps.insert(key, popUp);
    m_popUpValues.insert(key, values);
}

QWidget *VLMultipleItemEditController::buildFields()
{
    auto *column = new QWidget(m_window);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const LabelledKey &field : textFields())
        addTextField(grid, field.key, QLatin1String(field.label));
    // A kind's field with a list of choices becomes a pop-up whose titles are the choices
    // themselves; one without becomes a plain text field.
    for (const VLMultipleEditKind::Field &field : m_kind.fields) {
        if (field.choices.isEmpty())
            addTextField(grid, field.key, field.label);
        else
            addPopUp(grid, field.key, field.label, field.choices, field.choices);
    }
    // Built in the order of VLItem::locales(), since the pop-up pairs title and code by position.
    QStringList countries;
    for (const QString &code : VLItem::locales())
        countries << countryTitle(code);
    addPopUp(grid, Key::locale, QStringLiteral("_Country"), VLItem::locales(), countries);
    addPopUp(grid, Key::priceLocale, QStringLiteral("_Currency"), VLItem::priceLocales(), VLItem::priceLocales());
    addPopUp(grid, Key::pricePaidLocale, QStringLiteral("_Price_Paid_Currency"), VLItem::priceLocales(),
        VLItem::priceLocales());

    // "No" then "Yes": a flag's 0 and 1.
    const QStringList yesNo = {VLLocalizedString(QStringLiteral("No")), VLLocalizedString(QStringLiteral("Yes"))};
    for (const LabelledKey &flag : flagPopUps()) {
        addPopUp(grid, flag.key, QLatin1String(flag.label), {}, yesNo);
        // Replaces the empty list stored by addPopUp(). The order matches the titles: index 0,
        // "No", stores false and index 1, "Yes", stores true. showValues() looks for a boolean
        // here, so texts would not be found.
        m_popUpValues.insert(flag.key, {false, true});
    }
    addTextField(grid, Key::lentToName, QStringLiteral("_Lent_To"));
    addTextField(grid, Key::lentToEmail, QStringLiteral("_Email"));
    for (const DateRow &row : loanDateRows())
        addDateRow(grid, row.key, row.withPrecision, row.withShortcuts);
    for (QLineEdit *field : std::as_const(m_textFields))
        field->setMinimumWidth(150);
    return column;
}

// Builds the date's field with its optional precision and shortcut controls, joins them in a
// DateGroup and records it in m_dates. The edit handlers, setDateBit() and clickDateSelector()
// work on that record.
void VLMultipleItemEditController::addDateRow(
    QGridLayout *grid, const QString &key, bool withPrecision, bool withShortcuts)
{
    const int row = grid->rowCount();
    auto *control = new QWidget(m_window);
    auto *line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    DateGroup group {key};
    group.field = new QLineEdit(control);
    group.field->setObjectName(key);
    // Room for a whole date beside its precision pattern.
    group.field->setMinimumWidth(96);
    line->addWidget(group.field, 1);
    if (withPrecision) {
        group.precision = new VLDateFormatSelectTextField(control);
        group.precision->setObjectName(key + QStringLiteral("DateFormatSelectField"));
        // Makes this object the one told of a newly chosen precision; setDateBit() then finds the
        // date by the sending control.
        group.precision->setDelegate(this);
        // Its pattern is shown before the sheet takes its size, so that the sheet leaves room for it.
        group.precision->handleDateBit(0);
        line->addWidget(group.precision);
    }
    if (withShortcuts) {
        group.shortcuts = new VLDatePickerPopUpButton(control);
        group.shortcuts->setObjectName(key + QStringLiteral("DateSelectPopUpButton"));
        group.shortcuts->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), shortcutFontSize));
        auto *menu = new QMenu(group.shortcuts);
        menu->setFont(group.shortcuts->font());
        VLDatePickerPopUpButton *shortcuts = group.shortcuts;
        // clickDateSelector() must walk this same choice of lists, because it turns the title back
        // into its shortcut key.
        for (const QString &shortcut :
            withPrecision ? VLDateShortcut::keysWithPrecision() : VLDateShortcut::lendingKeys()) {
            const QString title = VLLocalizedString(shortcut);
            menu->addAction(title, this, [this, shortcuts, title] { clickDateSelector(shortcuts, title); });
        }
        group.shortcuts->setMenu(menu);
        group.shortcuts->setFixedSize(shortcutButtonSide, shortcutButtonSide);
        line->addWidget(group.shortcuts);
    }
    QLineEdit *field = group.field;
    // The handlers hold the key and look the group up each time. The local group is only copied
    // into m_dates below, and a pointer to an element would not survive the list growing as
    // further rows are added.
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString &text) {
        if (DateGroup *edited = dateGroup(key))
            dateEdited(*edited, text);
    });
    // Text that names no date goes back to the date kept once the person leaves the field.
    connect(field, &QLineEdit::editingFinished, this, [this, key] {
        if (DateGroup *edited = dateGroup(key))
            showDate(*edited);
    });
    // The label is found by key in the two tables, so a date that stands in neither would get a
    // row without a label.
    for (const QList<DateRow> *rows : {&dateRows(), &loanDateRows()}) {
        for (const DateRow &each : *rows) {
            if (each.key == key)
                addLabel(grid, row, QLatin1String(each.label), group.field);
        }
    }
    m_dates.append(group);
    grid->addWidget(control, row, 1);
}

QWidget *VLMultipleItemEditController::buildDates()
{
    auto *column = new QWidget(m_window);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    for (const DateRow &row : dateRows())
        addDateRow(grid, row.key, row.withPrecision, row.withShortcuts);
    const int ratingRow = grid->rowCount();
    m_ratingImageView = new VLImageView(column);
    m_ratingImageView->setObjectName(QStringLiteral("ratingImageView"));
    addLabel(grid, ratingRow, QStringLiteral("_Rating"), m_ratingImageView);
    // At least 84 by 16, and larger if the view asks for more.
    m_ratingImageView->setFixedSize(m_ratingImageView->sizeHint().expandedTo(QSize(84, 16)));
    grid->addWidget(m_ratingImageView, ratingRow, 1, Qt::AlignLeft);
    // The observer is registered by notification name, so releases in other image views can arrive
    // too; comparing the sender keeps them from changing this sheet's rating.
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLImageViewUpdatedNotification), this, [this](const VLNotification &notification) {
            if (notification.object.value<QObject *>() == m_ratingImageView)
                ratingViewReleased();
        });
    stack->addLayout(grid);

    stack->addWidget(
        new QLabel(VLMultipleItemEditModel::valueForUndefinedKey(QStringLiteral("_Keywords")).toString(), column));
    m_keywordsTokenField = new VLTokenField(column);
    m_keywordsTokenField->setObjectName(QStringLiteral("keywordsTokenField"));
    // Asked while the person types, so words given later through handleCacheDictionary() are
    // offered without building the field again.
    m_keywordsTokenField->setCompletionFunction(
        [this](const QString &substring) { return tokenFieldCompletions(substring); });
    connect(m_keywordsTokenField, &VLTokenField::tokensChanged, this, &VLMultipleItemEditController::keywordsChanged);
    // The field grows downwards as its words wrap; its top edge stays where the sheet put it.
    stack->addWidget(m_keywordsTokenField, 0, Qt::AlignTop);
    stack->addStretch(1);
    return column;
}

QWidget *VLMultipleItemEditController::buildLists()
{
    auto *column = new QWidget(m_window);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    const QFont cellFont = VLFont::fontWithName(QStringLiteral("Helvetica"), VLLayout::smallSystemFontSize);
    // One labelled table per description in the kind, each with its own list model for one
    // attribute key. The table is the parent of its model and delegate, so they are deleted with
    // it.
    for (const VLMultipleEditKind::Table &description : m_kind.tables) {
        stack->addWidget(
            new QLabel(VLMultipleItemEditModel::valueForUndefinedKey(description.label).toString(), column));
        auto *box = new QWidget(column);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        auto *table = new VLStandardGradientTableView(box);
        table->setObjectName(description.tableView);
        auto *rows = new VLMultipleEditListModel(*m_model, description.key, table);
        table->setModel(rows);
        table->setItemDelegate(new VLNullPlaceholderDelegate(VLLocalizedString(description.nullPlaceholder), table));
        table->setFont(cellFont);
        table->setUsesGradientSelection(true);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        table->horizontalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(18);
        table->setShowGrid(false);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setFixedHeight(listTableHeight);
        table->setMinimumWidth(180);
        line->addWidget(table, 1);
        m_tables.insert(table, rows);

        // A copy for the two closures below, which are called long after the loop's reference has
        // ended.
        const QString key = description.key;
        VLCategory::addListButtons(
            line, description.tableView, [this, key] { addAttributeWithKey(key); },
            [this, table, key] { removeAttributeWithTableView(table, key); });
        stack->addWidget(box);
    }
    stack->addStretch(1);
    return column;
}

// --- Filling --------------------------------------------------------------------------------------------

void VLMultipleItemEditController::clear()
{
    m_model->clear();
    showValues();
}

// Gives the model the items to edit and refreshes all controls from it.
void VLMultipleItemEditController::handleItems(const QList<VLItem *> &items)
{
    m_model->handleItems(items);
    showValues();
}

// Kept for the keyword completions; no control needs refreshing, since the dictionary is read when
// completions are asked for.
void VLMultipleItemEditController::handleCacheDictionary(const QVariantMap &cacheDictionary)
{
    m_cacheDictionary = cacheDictionary;
}

void VLMultipleItemEditController::handleSelectedListRow(int row)
{
    m_model->setSelectedListRow(row);
}

// Refreshes every control from the model. Call it after the model's contents change as a whole;
// single edits update their own control.
void VLMultipleItemEditController::showValues()
{
    for (auto field = m_textFields.cbegin(); field != m_textFields.cend(); ++field)
        field.value()->setText(m_model->value(field.key()).toString());
    for (auto popUp = m_popUps.cbegin(); popUp != m_popUps.cend(); ++popUp) {
        const QVariant value = m_model->value(popUp.key());
        const QVariantList values = m_popUpValues.value(popUp.key());
        // A flag shows its value; a choice the items do not share shows nothing.
        const qsizetype index = value.typeId() == QMetaType::Bool ? values.indexOf(QVariant(value.toBool()))
                                                                  : values.indexOf(QVariant(value.toString()));
        // Index -1 leaves the pop-up blank. The test is needed because a missing value turns into
        // an empty text, which could match an empty choice. A flag that is true is found at index
        // 1 of {false, true}; a value not in the list also gives -1.
        popUp.value()->setCurrentIndex(VLValue::isNothing(value) ? -1 : int(index));
    }
    // The precision goes into its control first, because showDate() reads it from there to format
    // the date.
    for (const DateGroup &group : std::as_const(m_dates)) {
        if (group.precision)
            group.precision->handleDateBit(m_model->value(group.key + bitFlagSuffix).toLongLong());
        showDate(group);
    }
    m_ratingImageView->setRating(m_model->value(Key::rating).toLongLong());
    m_keywordsTokenField->setTokens(m_model->value(Key::keywords).toStringList());
    for (VLMultipleEditListModel *rows : std::as_const(m_tables))
        rows->reload();
}

// Answers null for an unknown key. The pointer is into m_dates, so it must not be kept while rows
// are still being added.
VLMultipleItemEditController::DateGroup *VLMultipleItemEditController::dateGroup(const QString &key)
{
    for (DateGroup &group : m_dates) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

// Writes the model's date into the field in the format of the precision shown beside it; a date
// without a precision control uses bit 0.
void VLMultipleItemEditController::showDate(const DateGroup &group)
{
    const qint64 bit = group.precision ? group.precision->dateBit() : 0;
    group.field->setText(
        VLDateUtil::standardDateFormatterForDateBit(bit).stringFromDate(m_model->value(group.key).toDateTime()));
}

void VLMultipleItemEditController::dateEdited(const DateGroup &group, const QString &text)
{
    // An emptied field clears the date at once, while text that is not yet a date leaves the
    // stored one untouched.
    if (text.trimmed().isEmpty()) {
        m_model->setValue(group.key, {});
        return;
    }
    // The text is read with the same format showDate() writes, so a shown date can be edited in
    // place.
    const qint64 bit = group.precision ? group.precision->dateBit() : 0;
    const QDateTime date = VLDateUtil::standardDateFormatterForDateBit(bit).dateFromString(text);
    // Half-typed text waits; what the field shows once the person leaves it is what is kept.
    if (date.isValid())
        m_model->setValue(group.key, date);
}

// --- The person's edits ----------------------------------------------------------------------------------

void VLMultipleItemEditController::clickDateSelector(VLDatePickerPopUpButton *sender, const QString &title)
{
    DateGroup *group = nullptr;
    for (DateGroup &each : m_dates) {
        // Groups without a shortcut button hold null there and are passed over.
        if (each.shortcuts && each.shortcuts == sender)
            group = &each;
    }
    if (!group)
        return;
    const bool withPrecision = group->precision != nullptr;
    const QDateTime now = VLDateShortcut::currentDate();
    for (const QString &shortcut :
        withPrecision ? VLDateShortcut::keysWithPrecision() : VLDateShortcut::lendingKeys()) {
        // The menu gave its localized title, so each key is localized again to find the one
        // chosen.
        if (VLLocalizedString(shortcut) != title)
            continue;
        const std::optional<VLDateShortcut::Result> result = VLDateShortcut::resolve(shortcut, now, withPrecision);
        if (!result)
            continue;
        m_model->setValue(group->key, result->date);
        // A shortcut may bring a precision of its own. It goes both to the control, which
        // showDate() reads below, and to the model, which keeps it for saving; without one the
        // present precision stays.
        if (withPrecision && result->dateBit) {
            group->precision->handleDateBit(*result->dateBit);
            m_model->setDateBit(*result->dateBit, group->key);
        }
        showDate(*group);
    }
}

// Takes a precision chosen by the person. The field is then written anew, since the same date
// reads differently in the new format.
void VLMultipleItemEditController::setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender)
{
    for (const DateGroup &group : std::as_const(m_dates)) {
        if (group.precision && group.precision == sender) {
            // Only the precision is marked: where the items' dates differ, each keeps its own.
            m_model->setDateBit(dateBit, group.key);
            showDate(group);
            return;
        }
    }
}

void VLMultipleItemEditController::ratingViewReleased()
{
    const QVariant shown = m_model->value(Key::rating);
    // Releasing the mouse on the rating already shown is no edit: a stored 3 released at 3 marks
    // nothing. A missing rating is tested first because it would read as 0, and choosing 0 would
    // then be lost.
    if (!VLValue::isNothing(shown) && shown.toLongLong() == m_ratingImageView->rating())
        return;
    m_model->setValue(Key::rating, m_ratingImageView->rating());
}

void VLMultipleItemEditController::keywordsChanged()
{
    // Stores the whole list of words in place of the former one, not just the word added or
    // removed.
    m_model->setValue(Key::keywords, m_keywordsTokenField->tokens());
}

std::optional<QStringList> VLMultipleItemEditController::tokenFieldCompletions(const QString &substring) const
{
    return VLTokenField::completionsForSubstring(m_cacheDictionary.value(Key::keywords).toStringList(), substring);
}

void VLMultipleItemEditController::addAttributeWithKey(const QString &key)
{
    // The model gets the new entry first; the table showing this key is reloaded afterwards so
    // that its last row is the new one.
    m_model->addAttributeWithKey(key);
    for (auto table = m_tables.cbegin(); table != m_tables.cend(); ++table) {
        if (table.value()->key() != key)
            continue;
        table.value()->reload();
        // The new row is ready for its name.
        const QModelIndex added = table.value()->index(table.value()->rowCount() - 1, 0);
        table.key()->setCurrentIndex(added);
        table.key()->edit(added);
    }
}

void VLMultipleItemEditController::removeAttributeWithTableView(
    VLStandardGradientTableView *tableView, const QString &key)
{
    VLMultipleEditListModel *rows = m_tables.value(tableView);
    if (!rows)
        return;
    // Read before the selection is cleared, as there would be no row to read afterwards.
    const int row = tableView->selectedRow();
    tableView->clearSelection();
    // The answer is the row to select next, counted after the removal, so the table is reloaded
    // before it is used. A negative answer leaves nothing selected.
    const qsizetype next = m_model->removeAttributeWithRow(row, key);
    rows->reload();
    if (next >= 0)
        tableView->selectRow(int(next));
}

// --- Ending -------------------------------------------------------------------------------------------------

void VLMultipleItemEditController::save()
{
    // A name or a word still being typed is part of what is saved.
    for (VLStandardGradientTableView *table : m_tables.keys())
        table->commitEditing();
    // Only a word with visible characters is committed; blanks left in the entry add no keyword.
    if (!m_keywordsTokenField->entry()->text().trimmed().isEmpty())
        m_keywordsTokenField->commitEntry();
    // Comes after the commits above, which may still change the model, and before the window
    // closes.
    m_model->save();
    finish(1);
}

// Ends the edits in the model without committing what is still being typed.
void VLMultipleItemEditController::cancel()
{
    m_model->cancel();
    finish(0);
}

// Closes the window with 1 after saving and 0 after cancelling, the values of QDialog's Accepted
// and Rejected. The window may already be gone, hence the test.
void VLMultipleItemEditController::finish(int result)
{
    if (m_window)
        m_window->done(result);
}
