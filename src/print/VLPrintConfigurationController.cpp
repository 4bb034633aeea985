/*
 * Builds the print sheet's widgets once and refills them whenever items are handed over or the
 * document changes. The checked radio button decides which options view is shown, how large the
 * window is and whether Print is enabled. The label pop-ups and the slider feed the two previews.
 * Settings live in the controls until print() copies them into the members behind the getters; the
 * start position alone is read straight from the page preview. m_printChoice stays -1 unless the
 * sheet ended with Print.
 */
#include "print/VLPrintConfigurationController.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "print/VLLabelPageView.h"
#include "print/VLLabelSingleView.h"
#include "print/VLLabelTemplate.h"
#include "print/VLPrintText.h"
#include "print/VLTickSlider.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLSheetRegistry.h"

namespace {

const QString configPrintTable = QStringLiteral("ConfigPrint");
const QString widthKey = QStringLiteral("width");
const QString heightKey = QStringLiteral("height");

constexpr int margin = 20;
constexpr int gap = 8;
// The room between the choices and the options or buttons below them.
constexpr int vDiff = 16;
constexpr int minimumButtonWidth = 90;
constexpr int headerStringFieldWidth = 260;
constexpr QSize labelPageViewSize {170, 220};
constexpr QSize labelSingleViewSize {220, 150};
constexpr int sliderWidth = 200;

// The sheet's own texts come from the ConfigPrint table; Cancel is looked up without naming a
// table.
QString configPrintString(const char *key)
{
    return VLLocalizedString(QString::fromLatin1(key), configPrintTable);
}

// The print view each choice needs.
QString printViewName(int tag)
{
    // Every tag other than the first two falls to the label view, even -1, so callers must rule
    // out "nothing checked" beforehand.
    switch (tag) {
    case VLPrintSheet::OneItemPerPage:
        return VLSheetRegistry::singleItemPrintControllerName;
    case VLPrintSheet::ListWithColumns:
        return VLSheetRegistry::multipleItemPrintViewName;
    default:
        return VLSheetRegistry::labelItemPrintViewName;
    }
}

} // namespace

VLPrintConfigurationController::VLPrintConfigurationController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_parent(parent)
{
    // The templates must be loaded before build(), which fills the label pop-up from the sorted
    // names and takes the preview scale from the table.
    m_labelTypeDictionary = VLLabelTemplate::loadTable();
    m_labelTypeArray = VLLabelTemplate::sortedNames(m_labelTypeDictionary);
    build();
    // No items until the window hands some over.
    reset({});
}

VLPrintConfigurationController::~VLPrintConfigurationController()
{
    // The dialog is a child of the parent window and may have been destroyed with it. The QPointer
    // is null then, and deleting null does nothing.
    delete m_window.data();
}

void VLPrintConfigurationController::setVlDocument(VLDocument *document)
{
    // A null document or the one already in use changes nothing, so the items and settings on the
    // sheet survive the call.
    if (!document || document == m_document)
        return;
    m_document = document;
    // The attributes are refilled before reset(), because reset() redraws the label preview with
    // the attribute then selected.
    fillLabelAttributes();
    // The items handed over were the other library's.
    reset({});
}

int VLPrintConfigurationController::startIndex() const
{
    return int(m_labelPageView->startIndex());
}

bool VLPrintConfigurationController::startIndexFlag() const
{
    return m_labelPageView->startIndexFlag();
}

// Null for a tag that has no button.
QAbstractButton *VLPrintConfigurationController::choiceButton(int tag) const
{
    return m_radioButtonMatrix->button(tag);
}

void VLPrintConfigurationController::build()
{
    m_window = new QDialog(m_parent);
    m_window->setObjectName(QStringLiteral("VLPrintConfigurationView"));
    m_window->setWindowModality(Qt::WindowModal);
    // Escape and the window's close button end the dialog without going through cancel(), so the
    // choice is dropped here as well.
    connect(m_window, &QDialog::rejected, this, [this] { m_printChoice = -1; });

    auto *top = new QWidget(m_window);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(margin, margin / 2, margin, 0);
    m_headerView = new VLInfoHeaderView(top);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setTitle(configPrintString("Print Configuration"));
    m_headerView->setFixedHeight(20);
    topLayout->addWidget(m_headerView);

    auto *matrixLine = new QHBoxLayout;
    auto *matrix = new QVBoxLayout;
    m_radioButtonMatrix = new QButtonGroup(m_window);
    const char *titles[] = {"Single item per page", "Multiple items per page", "Labels"};
    // The tag is both the index into titles and the button's id, so the titles must stay in the
    // order of the choices, and checkedId() gives the choice itself.
    for (int tag = OneItemPerPage; tag <= Labels; ++tag) {
        auto *button = new QRadioButton(configPrintString(titles[tag]), top);
        m_radioButtonMatrix->addButton(button, tag);
        matrix->addWidget(button);
    }
    // idClicked comes from clicks only. reset() can therefore check a button without running
    // clickChoiceMatrix(), and sets the matching sizes itself.
    connect(m_radioButtonMatrix, &QButtonGroup::idClicked, this, &VLPrintConfigurationController::clickChoiceMatrix);
    matrixLine->addLayout(matrix);
    matrixLine->addStretch();
    m_numberOfItemsTextField = new QLabel(top);
    m_numberOfItemsTextField->setObjectName(QStringLiteral("numberOfItemsTextField"));
    matrixLine->addWidget(m_numberOfItemsTextField, 0, Qt::AlignTop);
    topLayout->addLayout(matrixLine);

    // This area has no layout: both options views are its children, lie at the same place and are
    // positioned by hand in clickChoiceMatrix().
    m_optionsArea = new QWidget(m_window);
    m_multipleView = buildMultipleView();
    m_labelView = buildLabelView();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(margin, 0, margin, margin / 2 + gap);
    buttons->addStretch();
    m_cancelButton = new QPushButton(VLLocalizedString(QStringLiteral("Cancel")), m_window);
    m_printButton = new QPushButton(configPrintString("Print"), m_window);
    m_printButton->setDefault(true);
    for (QPushButton *button : {m_cancelButton, m_printButton}) {
        // A translated title wider than 90 widens its own button instead of being cut off.
        button->setMinimumWidth(std::max(minimumButtonWidth, button->sizeHint().width()));
        buttons->addWidget(button);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &VLPrintConfigurationController::cancel);
    connect(m_printButton, &QPushButton::clicked, this, &VLPrintConfigurationController::print);

    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addSpacing(vDiff);
    layout->addWidget(m_optionsArea, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(buttons);

    // Filling the attributes ends in updatePrintButton(), so it has to wait until the Print button
    // exists. The sizes are recorded last because the label view's size hint depends on the filled
    // pop-ups.
    fillLabelAttributes();
    recordSubviewSizes();
}

QWidget *VLPrintConfigurationController::buildMultipleView()
{
    auto *view = new QWidget(m_optionsArea);
    view->setObjectName(QStringLiteral("multipleView"));
    auto *form = new QFormLayout(view);
    form->setContentsMargins(margin, 0, margin, vDiff);
    form->setLabelAlignment(Qt::AlignRight);
    m_headerStringTextField = new QLineEdit(view);
    m_headerStringTextField->setFixedWidth(headerStringFieldWidth);
    m_shouldPrintDateButton = new QCheckBox(view);
    m_layoutPopUpButton = new QComboBox(view);
    m_layoutPopUpButton->setMinimumWidth(headerStringFieldWidth * 3 / 4);
    // activated is emitted for the user's picks only, so refilling this pop-up in reset() does not
    // call clickLayoutButton().
    connect(m_layoutPopUpButton, &QComboBox::activated, this, &VLPrintConfigurationController::clickLayoutButton);
    form->addRow(configPrintString("Title"), m_headerStringTextField);
    form->addRow(configPrintString("Print Date"), m_shouldPrintDateButton);
    form->addRow(configPrintString("Layout"), m_layoutPopUpButton);
    view->hide();
    return view;
}

QWidget *VLPrintConfigurationController::buildLabelView()
{
    auto *view = new QWidget(m_optionsArea);
    view->setObjectName(QStringLiteral("labelView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(margin, 0, margin, vDiff);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_labelTypePopUpButton = new QComboBox(view);
    m_labelTypePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_labelTypePopUpButton->addItems(m_labelTypeArray);
    m_labelAttributePopUpButton = new QComboBox(view);
    m_labelAttributePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_labelTypePopUpButton, &QComboBox::activated, this, &VLPrintConfigurationController::updateLabelMetrics);
    // A new attribute changes the text in the single-label preview and, since labels need an
    // attribute, possibly the state of Print.
    connect(m_labelAttributePopUpButton, &QComboBox::activated, this, [this] {
        clickSingleLabelSlider();
        updatePrintButton();
    });
    form->addRow(configPrintString("Label"), m_labelTypePopUpButton);
    form->addRow(configPrintString("Attribute"), m_labelAttributePopUpButton);
    column->addLayout(form);

    auto *previews = new QHBoxLayout;
    m_labelPageView = new VLLabelPageView(view);
    m_labelPageView->setObjectName(QStringLiteral("labelPageView"));
    m_labelPageView->setFixedSize(labelPageViewSize);
    previews->addWidget(m_labelPageView);
    auto *single = new QVBoxLayout;
    m_labelSingleView = new VLLabelSingleView(view);
    m_labelSingleView->setObjectName(QStringLiteral("labelSingleView"));
    m_labelSingleView->setFixedSize(labelSingleViewSize);
    single->addWidget(m_labelSingleView);
    m_labelSingleSlider = new VLTickSlider(view);
    m_labelSingleSlider->setObjectName(QStringLiteral("labelSingleSlider"));
    m_labelSingleSlider->setFixedWidth(sliderWidth);
    connect(m_labelSingleSlider, &QSlider::valueChanged, this, &VLPrintConfigurationController::clickSingleLabelSlider);
    single->addWidget(m_labelSingleSlider, 0, Qt::AlignHCenter);
    single->addStretch();
    previews->addLayout(single);
    column->addLayout(previews);

    // Every label drawn to one scale: that of the largest cell of all templates.
    double maxWidth = 0.0;
    double maxHeight = 0.0;
    // Width and height are maximised separately, so they may come from different templates.
    // Converting to inches makes templates in different units comparable: a cell 5 units wide at
    // 0.4 inches per unit counts as 2 inches. Entries that do not form a template are passed over.
    for (const QVariant &entry : std::as_const(m_labelTypeDictionary)) {
        if (const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(entry.toMap())) {
            maxWidth = std::max(maxWidth, label->cellWidth() * label->inchesPerUnit());
            maxHeight = std::max(maxHeight, label->cellHeight() * label->inchesPerUnit());
        }
    }
    m_labelSingleView->setMaxCellWidthInInches(maxWidth);
    m_labelSingleView->setMaxCellHeightInInches(maxHeight);
    view->hide();
    return view;
}

void VLPrintConfigurationController::fillLabelAttributes()
{
    // Maps the name shown in the pop-up to the attribute's key on the item; the selected text is
    // looked up here again whenever the key is needed.
    m_labelAttributeDictionary = m_document->labelAttributeDictionary();
    m_labelAttributeArray = m_labelAttributeDictionary.keys();
    VLCategory::sortLocalizedCaseInsensitive(m_labelAttributeArray);
    m_labelAttributePopUpButton->clear();
    m_labelAttributePopUpButton->addItems(m_labelAttributeArray);
    // Both pop-ups as wide as the wider needs.
    const int width
        = std::max(m_labelTypePopUpButton->sizeHint().width(), m_labelAttributePopUpButton->sizeHint().width());
    m_labelTypePopUpButton->setMinimumWidth(width);
    m_labelAttributePopUpButton->setMinimumWidth(width);
    // Also refreshes the Print button, which depends on whether an attribute is now selected.
    updateLabelMetrics();
}

void VLPrintConfigurationController::recordSubviewSizes()
{
    // The area is collapsed before the window is measured, so the opening size is that of the
    // sheet without any options.
    m_optionsArea->setFixedSize(0, 0);
    m_window->adjustSize();
    m_initialWindowSize = m_window->size();
    // An options view is never narrower than the sheet without options, so the choices above it
    // keep their room.
    auto sizeOf = [this](QWidget *view) {
        // With an opening width of 400, a form that asks for 350 by 120 is recorded as 400 by 120.
        const QSize size = view->sizeHint();
        return QVariantMap {
            {widthKey, std::max(size.width(), m_initialWindowSize.width())}, {heightKey, size.height()}};
    };
    m_subviewDictionary = {
        {QString::number(OneItemPerPage), QVariantMap {{widthKey, m_initialWindowSize.width()}, {heightKey, 0}}},
        {QString::number(ListWithColumns), sizeOf(m_multipleView)},
        {QString::number(Labels), sizeOf(m_labelView)},
    };
}

// A tag that was not recorded gives a size of 0 by 0.
QSize VLPrintConfigurationController::subviewSize(int tag) const
{
    const QVariantMap size = m_subviewDictionary.value(QString::number(tag)).toMap();
    return QSize(size.value(widthKey).toInt(), size.value(heightKey).toInt());
}

void VLPrintConfigurationController::reset(const QStringList &printableOids)
{
    // Stored first, because setUpSlider() below already reads the items for the preview. The
    // template and attribute selected for labels are left as they are.
    m_printableOids = printableOids;
    m_state = OneItemPerPage;
    for (int tag = OneItemPerPage; tag <= Labels; ++tag)
        choiceButton(tag)->setEnabled(VLSheetRegistry::shared().isPrintViewRegistered(printViewName(tag)));
    // The first choice is checked even when its print view is not registered; updatePrintButton()
    // at the end keeps Print off in that case.
    choiceButton(OneItemPerPage)->setChecked(true);
    m_printChoice = -1;
    m_headerString.clear();
    m_labelName.clear();
    m_labelKey.clear();
    m_headerStringTextField->clear();
    m_shouldPrintDateButton->setChecked(false);

    const QStringList &oids = m_printableOids;
    m_numberOfItemsTextField->setText(
        VLDocument::displayTextForInt(oids.size(), m_document->itemNameSingular(), m_document->itemNamePlural()));
    setUpSlider(oids.size());

    m_layoutPopUpButton->clear();
    const QList<VLLayout> layouts = m_document->layouts();
    for (const VLLayout &layout : layouts)
        m_layoutPopUpButton->addItem(layout.name());
    // A pop-up filled from empty selects its first entry by itself, so m_layout starts with the
    // same layout. Without layouts it holds none.
    m_layout = layouts.isEmpty() ? std::nullopt : std::optional<VLLayout>(layouts.first());

    m_multipleView->hide();
    m_labelView->hide();
    m_optionsArea->setFixedSize(subviewSize(OneItemPerPage).width(), 0);
    // This has to follow the new count text, which windowSizeFor() takes into the window's least
    // size.
    m_window->setFixedSize(windowSizeFor(OneItemPerPage));
    updatePrintButton();
}

QSize VLPrintConfigurationController::windowSizeFor(int tag) const
{
    // Worked out from the opening size rather than from the size the window has now: a window
    // manager reports the size asked for last some time after, and may never grant it whole.
    const QSize none = subviewSize(OneItemPerPage);
    const QSize options = subviewSize(tag);
    // Takes the empty options out of the opening size and puts the wanted ones in. With an opening
    // size of 400 by 180, empty options of 400 by 0 and label options of 450 by 160, the result is
    // 450 by 340.
    const QSize size(m_initialWindowSize.width() - none.width() + options.width(),
        m_initialWindowSize.height() - none.height() + options.height());
    // The opening size was measured before any count of items stood beside the choices; the
    // count must not squeeze their titles. A hidden window lays out nothing by itself, so the
    // count's row is laid out with its new text before the window's least size is asked.
    m_numberOfItemsTextField->parentWidget()->layout()->activate();
    return size.expandedTo(m_window->minimumSizeHint());
}

void VLPrintConfigurationController::setUpSlider(qsizetype count)
{
    m_labelCount = count;
    // Setting the range can move the value and emit valueChanged while the tick marks are still
    // those of the old count. Signals are held back, and the preview is refreshed once at the end.
    m_labelSingleSlider->blockSignals(true);
    // Slider values are indexes into the items: five items give 0 to 4, and both none and one give
    // 0 to 0.
    m_labelSingleSlider->setRange(0, int(std::max<qsizetype>(0, count - 1)));
    // Its fixed width, laid out or not.
    const int width = m_labelSingleSlider->maximumWidth();
    // Tick marks are kept at least about 4 pixels apart. At a width of 200, up to 50 items get a
    // mark each and the slider is limited to the marks; from 51 on there are 50 marks and it may
    // also stand between them.
    if (count > width / 4.0) {
        m_labelSingleSlider->setNumberOfTickMarks(width / 4);
        m_labelSingleSlider->setAllowsTickMarkValuesOnly(false);
    } else {
        m_labelSingleSlider->setNumberOfTickMarks(int(count));
        m_labelSingleSlider->setAllowsTickMarkValuesOnly(true);
    }
    m_labelSingleSlider->blockSignals(false);
    clickSingleLabelSlider();
}

void VLPrintConfigurationController::clickChoiceMatrix(int tag)
{
    // A click on the button already checked is reported too and needs no new layout.
    if (tag == m_state)
        return;
    const QSize to = subviewSize(tag);
    m_multipleView->hide();
    m_labelView->hide();
    // The top edge stays; the sheet grows or shrinks at its bottom and right.
    m_optionsArea->setFixedSize(to);
    m_window->setFixedSize(windowSizeFor(tag));
    if (QWidget *view = tag == ListWithColumns ? m_multipleView : tag == Labels ? m_labelView : nullptr) {
        view->setGeometry(QRect(QPoint(0, 0), to));
        view->show();
    }
    // m_state records the options on view, whereas updatePrintButton() and print() go by the
    // checked button.
    m_state = tag;
    updatePrintButton();
}

void VLPrintConfigurationController::print()
{
    // print() can be called without a click, so the button's state is checked here too.
    if (!m_printButton->isEnabled())
        return;
    m_printChoice = m_radioButtonMatrix->checkedId();
    m_headerString = m_headerStringTextField->text();
    // The pop-up shows the attribute's name, but what is handed on is its key; with nothing
    // selected it is empty.
    m_labelKey = m_labelAttributeDictionary.value(m_labelAttributePopUpButton->currentText());
    m_labelName = m_labelTypePopUpButton->currentText();
    m_shouldPrintDate = m_shouldPrintDateButton->isChecked();
    // Comes last, since ending the dialog emits its signals and whoever reacts must find the
    // settings already stored.
    m_window->done(1);
}

void VLPrintConfigurationController::cancel()
{
    // Only the choice is withdrawn; settings stored by an earlier print() keep their values here.
    m_printChoice = -1;
    m_window->done(0);
}

void VLPrintConfigurationController::updateLabelMetrics()
{
    // With no template selected the lookup gives an empty map, so both counts become 0 and the
    // previews receive an empty description.
    const QVariantMap label = m_labelTypeDictionary.value(m_labelTypePopUpButton->currentText()).toMap();
    m_labelRowCount = label.value(VLLabelTemplate::numberOfRowsKey).toLongLong();
    m_labelColCount = label.value(VLLabelTemplate::numberOfColumnsKey).toLongLong();
    // The position belongs to the previous template: the twentieth label of a sheet of 30 does not
    // exist on a sheet of 10. It is cleared before the new template is applied.
    m_labelPageView->setStartIndex(0);
    m_labelPageView->setLabelDictionary(label);
    m_labelSingleView->setLabelDictionary(label);
    updatePrintButton();
}

void VLPrintConfigurationController::clickSingleLabelSlider()
{
    const QStringList &oids = m_printableOids;
    QString text;
    const int index = m_labelSingleSlider->value();
    // With no items the slider stands at 0 and this test fails. In that case, as for an oid
    // without an item or an empty key, the preview is given the empty text and keeps nothing of
    // the previous label.
    if (index >= 0 && index < oids.size()) {
        const QString key = m_labelAttributeDictionary.value(m_labelAttributePopUpButton->currentText());
        if (VLItem *item = m_document->itemForOid(oids.at(index)); item && !key.isEmpty())
            text = VLPrintText::labelText(item->value(key));
    }
    m_labelSingleView->setPrintString(text);
}

void VLPrintConfigurationController::clickLayoutButton()
{
    const QList<VLLayout> layouts = m_document->layouts();
    const int index = m_layoutPopUpButton->currentIndex();
    // The layouts are read anew from the document while the index refers to the pop-up as reset()
    // filled it. An index outside the current list leaves the previous layout in place.
    if (index >= 0 && index < layouts.size())
        m_layout = layouts.at(index);
}

void VLPrintConfigurationController::updatePrintButton()
{
    const int choice = m_radioButtonMatrix->checkedId();
    // checkedId() is -1 while no button is checked, as during build(). The comparison stops there,
    // before printViewName() would take -1 for labels.
    bool can = choice >= OneItemPerPage && VLSheetRegistry::shared().isPrintViewRegistered(printViewName(choice));
    if (choice == Labels) {
        const QVariantMap label = m_labelTypeDictionary.value(m_labelTypePopUpButton->currentText()).toMap();
        // A selected name is not enough: the entry must also convert to a template.
        can = can && VLLabelTemplate::fromDictionary(label) && !m_labelAttributePopUpButton->currentText().isEmpty();
    }
    m_printButton->setEnabled(can);
}
