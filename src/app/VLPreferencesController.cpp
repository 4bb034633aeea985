#include "app/VLPreferencesController.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/VLAppDefaults.h"
#include "app/VLSettingsSiteTableCellView.h"
#include "app/VLSiteCatalogue.h"
#include "app/VLSiteListModel.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentListColors.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "foundation/VLFont.h"
#include "model/VLLocaleTables.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLStandardGradientTableView.h"

const QString VLPreferencesController::frameAutosaveName = QStringLiteral("PreferencesWindow");
const QString VLPreferencesController::checkForUpdatesKey = QStringLiteral("Check For Updates At Launch Key");
const QString VLPreferencesController::sendSystemInformationKey
    = QStringLiteral("Send System Information With Update Checks Key");
const QString VLPreferencesController::legacyLocStateKey = QStringLiteral("LOC State Key");

namespace {

// The statistics boxes and the smart-folder views, by tag.
const QStringList statisticsFlags = {
    QStringLiteral("itemCount"),
    QStringLiteral("subItemCount"),
    QStringLiteral("totalValue"),
    QStringLiteral("totalPaid"),
};
const QStringList statisticsTitles = {
    QStringLiteral("Item count"),
    QStringLiteral("Page/Track/Minute count"),
    QStringLiteral("Total value"),
    QStringLiteral("Amount paid"),
};
const QStringList spotlightViewCodes = {QStringLiteral("qrsb"), QStringLiteral("Nlsv"), QStringLiteral("icnv")};
const QStringList spotlightViewTitles = {QStringLiteral("Group"), QStringLiteral("List"), QStringLiteral("Icons")};
const QStringList kindTitles = {
    QStringLiteral("Books"),
    QStringLiteral("Music"),
    QStringLiteral("Movies"),
    QStringLiteral("Comics"),
};

const QString defaultLocale = QStringLiteral("US");
const QString defaultCurrency = QStringLiteral("USD");
const QString oldBritishCode = QStringLiteral("UK");
const QString britishCode = QStringLiteral("GB");

constexpr int paneWidth = 700;
constexpr int searchingPaneHeight = 420;
constexpr int paneMargin = 16;
constexpr int headerHeight = 18;
constexpr int controlFontSize = 12;
constexpr int toolbarIconSide = 32;

QLabel *makeLabel(const QString &titleKey, QWidget *parent)
{
    auto *label = new QLabel(VLLocalizedString(titleKey), parent);
    label->setObjectName(titleKey);
    return label;
}

VLInfoHeaderView *makeHeader(const QString &titleKey, QWidget *parent)
{
    auto *header = new VLInfoHeaderView(parent);
    header->setTitle(VLLocalizedString(titleKey));
    header->setFixedHeight(headerHeight);
    return header;
}

VLCheckboxButton *makeCheckbox(const QString &titleKey, const QString &name, QWidget *parent)
{
    auto *box = new VLCheckboxButton(VLLocalizedString(titleKey), parent);
    box->setObjectName(name);
    return box;
}

// Controls of a section stand a little in from its header.
QVBoxLayout *sectionBody(QVBoxLayout *column)
{
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 2, 0, 8);
    body->setSpacing(4);
    column->addLayout(body);
    return body;
}

void selectTitle(VLPopUpButton *button, const QString &title)
{
    // A code that no item carries shows the first item; the code itself stays until the user picks.
    const int index = button->findText(title, Qt::MatchExactly);
    button->setCurrentIndex(index >= 0 ? index : 0);
}

QIcon toolbarIcon(const QString &name)
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(VLNamedImages::image(name, QSize(toolbarIconSide, toolbarIconSide), ratio)));
    return icon;
}

} // namespace

VLPreferencesController &VLPreferencesController::sharedInstance()
{
    // Lives as long as the program, as the window keeps its state between showings.
    static auto *instance = new VLPreferencesController(VLUserDefaults::standardUserDefaults());
    return *instance;
}

VLPreferencesController::VLPreferencesController(VLUserDefaults &defaults, QWidget *parent)
    : VLGradientPanel(parent)
    , m_defaults(defaults)
{
    setWindowTitle(VLLocalizedString(QStringLiteral("Preferences")));
    setObjectName(QStringLiteral("PreferencesWindow"));
    awakeFromNib();
    resize(paneWidth, preferencesHeight);
    setFrameUsingName(frameAutosaveName);
    setFrameAutosaveName(frameAutosaveName);
}

VLPreferencesController::~VLPreferencesController() = default;

void VLPreferencesController::awakeFromNib()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentLayout = layout;
    initializeToolbar();
    layout->addWidget(m_toolbar);
    m_generalPrefView = makeGeneralPane();
    m_searchingPrefView = makeSearchingPane();
    m_generalPrefView->hide();
    m_searchingPrefView->hide();
}

void VLPreferencesController::initializeToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("VLPreferences Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(toolbarIconSide, toolbarIconSide));
    m_toolbarItems = new QActionGroup(this);
    m_toolbarItems->setExclusive(true);
    struct Item
    {
        QString identifier;
        QString labelKey;
        QString image;
        void (VLPreferencesController::*select)();
    };
    const Item items[] = {
        {QStringLiteral("General ToolbarItem"), QStringLiteral("General"), QStringLiteral("GeneralPreferences"),
            &VLPreferencesController::selectGeneralPrefs},
        {QStringLiteral("Searching ToolbarItem"), QStringLiteral("Searching"), QStringLiteral("SearchPreferences"),
            &VLPreferencesController::selectSearchingPrefs},
    };
    for (const Item &item : items) {
        auto *action = new QAction(toolbarIcon(item.image), VLLocalizedString(item.labelKey), m_toolbarItems);
        action->setObjectName(item.identifier);
        action->setToolTip(VLLocalizedString(item.labelKey));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, item.select);
        m_toolbar->addAction(action);
    }
    m_toolbarItems->actions().constFirst()->setChecked(true);
    // The panes are sized against the toolbar, so its height must not change with them.
    m_toolbar->setFixedHeight(m_toolbar->sizeHint().height());
}

QWidget *VLPreferencesController::makeGeneralPane()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("generalPrefView"));
    pane->setFont(VLFont::systemFontOfSize(controlFontSize));
    pane->setFixedSize(paneWidth, preferencesHeight - m_toolbar->height());
    auto *columns = new QHBoxLayout(pane);
    columns->setContentsMargins(paneMargin, paneMargin - 4, paneMargin, paneMargin - 4);
    columns->setSpacing(paneMargin + 4);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(0);
    right->setSpacing(0);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Display: the statistics line of the library windows.
    left->addWidget(makeHeader(QStringLiteral("Display"), pane));
    QVBoxLayout *display = sectionBody(left);
    auto *statisticsRow = new QHBoxLayout;
    statisticsRow->addWidget(makeLabel(QStringLiteral("Show statistics"), pane), 0, Qt::AlignTop);
    auto *statisticsBoxes = new QVBoxLayout;
    statisticsBoxes->setSpacing(2);
    m_statisticsMatrix = new QButtonGroup(pane);
    m_statisticsMatrix->setExclusive(false);
    for (int tag = 0; tag < int(statisticsFlags.size()); ++tag) {
        VLCheckboxButton *box = makeCheckbox(statisticsTitles.at(tag), statisticsFlags.at(tag), pane);
        m_statisticsMatrix->addButton(box, tag);
        statisticsBoxes->addWidget(box);
    }
    statisticsRow->addLayout(statisticsBoxes, 1);
    display->addLayout(statisticsRow);
    connect(m_statisticsMatrix, &QButtonGroup::idClicked, this,
        [this](int tag) { clickStatisticsMatrix(tag, m_statisticsMatrix->button(tag)->isChecked()); });

    // International: the country and currency of new items.
    left->addWidget(makeHeader(QStringLiteral("International"), pane));
    QVBoxLayout *international = sectionBody(left);
    auto *codes = new QGridLayout;
    codes->setHorizontalSpacing(8);
    codes->setVerticalSpacing(2);
    m_localeCodeButton = new VLPopUpButton(pane);
    m_localeCodeButton->setObjectName(QStringLiteral("localeCodeButton"));
    m_localeCodeButton->addItems(VLLocaleTables::locales());
    m_currencyCodeButton = new VLPopUpButton(pane);
    m_currencyCodeButton->setObjectName(QStringLiteral("currencyCodeButton"));
    m_currencyCodeButton->addItems(VLLocaleTables::priceLocales());
    codes->addWidget(makeLabel(QStringLiteral("Default locale"), pane), 0, 0);
    codes->addWidget(m_localeCodeButton, 0, 1, Qt::AlignLeft);
    codes->addWidget(makeLabel(QStringLiteral("Default currency"), pane), 1, 0);
    codes->addWidget(m_currencyCodeButton, 1, 1, Qt::AlignLeft);
    codes->setColumnStretch(1, 1);
    international->addLayout(codes);
    connect(m_localeCodeButton, &QComboBox::activated, this, &VLPreferencesController::clickDefaultLocaleButton);
    connect(m_currencyCodeButton, &QComboBox::activated, this, &VLPreferencesController::clickDefaultCurrencyButton);

    // Smart Folders: the view of new saved searches, and the search records they find.
    left->addWidget(makeHeader(QStringLiteral("Smart Folders"), pane));
    QVBoxLayout *smartFolders = sectionBody(left);
    smartFolders->addWidget(makeLabel(QStringLiteral("View for new smart folders"), pane));
    auto *viewRow = new QHBoxLayout;
    viewRow->setContentsMargins(10, 0, 0, 0);
    m_spotlightViewMatrix = new QButtonGroup(pane);
    for (int tag = 0; tag < int(spotlightViewCodes.size()); ++tag) {
        auto *radio = new QRadioButton(VLLocalizedString(spotlightViewTitles.at(tag)), pane);
        radio->setObjectName(spotlightViewCodes.at(tag));
        m_spotlightViewMatrix->addButton(radio, tag);
        viewRow->addWidget(radio);
    }
    viewRow->addStretch(1);
    smartFolders->addLayout(viewRow);
    connect(m_spotlightViewMatrix, &QButtonGroup::idClicked, this, &VLPreferencesController::clickSpotlightViewMatrix);
    m_allowSpotlightButton
        = makeCheckbox(QStringLiteral("Enable Spotlight for Vellumo"), QStringLiteral("allowSpotlightButton"), pane);
    smartFolders->addWidget(m_allowSpotlightButton);
    connect(
        m_allowSpotlightButton, &QAbstractButton::clicked, this, &VLPreferencesController::clickAllowSpotlightButton);
    left->addStretch(1);

    // Amazon: the associate tag of shop links, and what scanning fetches.
    right->addWidget(makeHeader(QStringLiteral("Amazon"), pane));
    QVBoxLayout *amazon = sectionBody(right);
    amazon->addWidget(makeLabel(QStringLiteral("Amazon Associate tag"), pane));
    auto *tagRow = new QHBoxLayout;
    m_amazonAssociateField = new QLineEdit(pane);
    m_amazonAssociateField->setObjectName(QStringLiteral("amazonAssociateField"));
    tagRow->addWidget(m_amazonAssociateField, 1);
    auto *setButton = new QPushButton(VLLocalizedString(QStringLiteral("Set")), pane);
    setButton->setObjectName(QStringLiteral("amazonAssociateButton"));
    // Return in the tag field sets the tag.
    setButton->setAutoDefault(true);
    tagRow->addWidget(setButton);
    amazon->addLayout(tagRow);
    connect(setButton, &QPushButton::clicked, this, &VLPreferencesController::setTag);
    QLabel *description = makeLabel(QStringLiteral("This tag will be added to the URL that is created when you drag a "
                                                   "book to your browser.  It can be left blank."),
        pane);
    description->setWordWrap(true);
    description->setFont(VLFont::systemFontOfSize(controlFontSize - 1));
    amazon->addWidget(description);
    m_coverImagesButton = makeCheckbox(QStringLiteral("Fetch cover images"), QStringLiteral("coverImagesButton"), pane);
    m_speakTitlesButton
        = makeCheckbox(QStringLiteral("Speak titles of scanned items"), QStringLiteral("speakTitlesButton"), pane);
    amazon->addWidget(m_coverImagesButton);
    amazon->addWidget(m_speakTitlesButton);
    connect(m_coverImagesButton, &QAbstractButton::clicked, this, &VLPreferencesController::clickCoverImagesButton);
    connect(m_speakTitlesButton, &QAbstractButton::clicked, this, &VLPreferencesController::clickSpeakTitlesButton);

    // Software Update: kept for whoever checks for updates; nothing here downloads anything.
    right->addWidget(makeHeader(QStringLiteral("Software Update"), pane));
    QVBoxLayout *update = sectionBody(right);
    m_checkForUpdatesAutomaticallyButton = makeCheckbox(
        QStringLiteral("Check for updates at launch"), QStringLiteral("checkForUpdatesAutomaticallyButton"), pane);
    m_sendSystemInformationButton = makeCheckbox(QStringLiteral("Include anonymous system information"),
        QStringLiteral("sendSystemInformationWhenCheckingForUpdatesButton"), pane);
    update->addWidget(m_checkForUpdatesAutomaticallyButton);
    update->addWidget(m_sendSystemInformationButton);
    connect(m_checkForUpdatesAutomaticallyButton, &QAbstractButton::clicked, this,
        [this](bool on) { updateSoftwareUpdateKey(checkForUpdatesKey, on); });
    connect(m_sendSystemInformationButton, &QAbstractButton::clicked, this,
        [this](bool on) { updateSoftwareUpdateKey(sendSystemInformationKey, on); });
    right->addStretch(1);
    return pane;
}

QWidget *VLPreferencesController::makeSearchingPane()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("searchingPrefView"));
    pane->setFont(VLFont::systemFontOfSize(controlFontSize));
    pane->setFixedSize(paneWidth, searchingPaneHeight);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(paneMargin, paneMargin - 4, paneMargin, paneMargin);
    layout->setSpacing(8);
    layout->addWidget(makeHeader(QStringLiteral("Search Order"), pane));

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addStretch(1);
    m_searchSitesSegmentedControl = new QButtonGroup(pane);
    m_searchSitesSegmentedControl->setExclusive(true);
    for (int kind = 0; kind < int(kindTitles.size()); ++kind) {
        auto *segment = new QPushButton(VLLocalizedString(kindTitles.at(kind)), pane);
        segment->setObjectName(kindTitles.at(kind));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setMinimumWidth(90);
        m_searchSitesSegmentedControl->addButton(segment, kind);
        segments->addWidget(segment);
    }
    m_searchSitesSegmentedControl->button(0)->setChecked(true);
    segments->addStretch(1);
    layout->addLayout(segments);
    connect(
        m_searchSitesSegmentedControl, &QButtonGroup::idClicked, this, &VLPreferencesController::toggleMediaSearchType);

    m_searchSitesTableView = new VLStandardGradientTableView(pane);
    m_searchSitesTableView->setObjectName(QStringLiteral("searchSitesTableView"));
    m_siteListModel = new VLSiteListModel(*this, m_searchSitesTableView);
    m_searchSitesTableView->setModel(m_siteListModel);
    auto *rows = new VLSettingsSiteTableCellView(m_searchSitesTableView);
    m_searchSitesTableView->setItemDelegate(rows);
    connect(rows, &VLSettingsSiteTableCellView::checkboxClicked, this, &VLPreferencesController::toggleSiteAtRow);
    m_searchSitesTableView->horizontalHeader()->hide();
    m_searchSitesTableView->horizontalHeader()->setStretchLastSection(true);
    m_searchSitesTableView->verticalHeader()->hide();
    m_searchSitesTableView->verticalHeader()->setDefaultSectionSize(VLSettingsSiteTableCellView::rowHeight);
    m_searchSitesTableView->setShowGrid(false);
    m_searchSitesTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_searchSitesTableView->setUsesGradientSelection(true);
    m_searchSitesTableView->setDragEnabled(true);
    m_searchSitesTableView->setAcceptDrops(true);
    m_searchSitesTableView->setDropIndicatorShown(true);
    m_searchSitesTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_searchSitesTableView->setDefaultDropAction(Qt::CopyAction);
    m_searchSitesTableView->setDragDropOverwriteMode(false);
    m_searchSitesTableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    const QFont menuFont = VLFont::fontWithName(QStringLiteral("Helvetica"), 12);
    struct MenuItem
    {
        QString titleKey;
        void (VLPreferencesController::*action)();
    };
    const MenuItem menuItems[] = {
        {QStringLiteral("Select All"), &VLPreferencesController::selectAllCheckboxes},
        {QStringLiteral("Select None"), &VLPreferencesController::selectNoCheckboxes},
    };
    for (const MenuItem &item : menuItems) {
        auto *action = new QAction(VLLocalizedString(item.titleKey), m_searchSitesTableView);
        action->setObjectName(item.titleKey);
        action->setFont(menuFont);
        connect(action, &QAction::triggered, this, item.action);
        m_searchSitesTableView->addAction(action);
    }
    layout->addWidget(m_searchSitesTableView, 1);
    return pane;
}

void VLPreferencesController::showPanel()
{
    if (!m_hasBeenInitialized)
        windowDidLoad();
    show();
    raise();
    activateWindow();
}

void VLPreferencesController::windowDidLoad()
{
    if (m_hasBeenInitialized)
        return;
    m_associateTag = m_defaults.stringForKey(VLDocumentSettings::associateTagKey);
    m_amazonAssociateField->setText(m_associateTag);

    const QList<const VLDocumentKind *> &kinds = VLDocumentKind::all();
    for (qsizetype kind = 0; kind < kinds.size(); ++kind) {
        m_locales[kind] = m_defaults.arrayForKey(kinds.at(kind)->localeArrayKey);
        // Sites the list does not name yet are offered, off, and stored with the next change.
        VLSiteCatalogue::reconcile(m_locales[kind], *kinds.at(kind));
    }

    loadGeneralKeys();

    m_sharingState = m_defaults.objectForKey(VLAppDefaults::sharingStateKey);
    m_sharedLibraryArray = m_defaults.arrayForKey(VLAppDefaults::sharedLibrariesKey);

    m_siteListModel->resetData();
    selectGeneralPrefs();
    m_hasBeenInitialized = true;
}

void VLPreferencesController::loadGeneralKeys()
{
    m_statisticsDisplayDict = m_defaults.dictionaryForKey(VLDocumentSettings::statisticsDisplayKey);
    for (int tag = 0; tag < int(statisticsFlags.size()); ++tag)
        m_statisticsMatrix->button(tag)->setChecked(m_statisticsDisplayDict.value(statisticsFlags.at(tag)).toBool());

    m_coverImagesState = m_defaults.objectForKey(VLDocumentSettings::coverImagesStateKey);
    m_coverImagesButton->setChecked(m_coverImagesState.toBool());
    m_speakTitlesState = m_defaults.objectForKey(VLDocumentSettings::speakTitlesStateKey);
    m_speakTitlesButton->setChecked(m_speakTitlesState.toBool());

    const QVariant locale = m_defaults.objectForKey(VLDocumentSettings::defaultLocaleKey);
    m_localeCode = locale.isValid() ? locale.toString() : defaultLocale;
    if (m_localeCode == oldBritishCode) {
        // Earlier versions stored Britain under a code that is not its country code; the store is
        // corrected at once, not only at the next change.
        m_localeCode = britishCode;
        m_defaults.removeObject(VLDocumentSettings::defaultLocaleKey);
        m_defaults.setObject(VLDocumentSettings::defaultLocaleKey, m_localeCode);
        m_defaults.synchronize();
        m_defaults.postDefaultsChanged();
    }
    selectTitle(m_localeCodeButton, m_localeCode);
    const QVariant currency = m_defaults.objectForKey(VLDocumentSettings::defaultCurrencyKey);
    m_currencyCode = currency.isValid() ? currency.toString() : defaultCurrency;
    selectTitle(m_currencyCodeButton, m_currencyCode);

    m_allowSpotlightState = m_defaults.objectForKey(VLDocumentSettings::allowSpotlightKey);
    m_allowSpotlightButton->setChecked(m_allowSpotlightState.toBool());

    const QString view = m_defaults.stringForKey(VLDocumentSettings::spotlightViewKey);
    m_spotlightViewCode = spotlightViewCodes.contains(view) ? view : spotlightViewCodes.constFirst();
    m_spotlightViewMatrix->button(int(spotlightViewCodes.indexOf(m_spotlightViewCode)))->setChecked(true);

    m_checkForUpdatesAutomaticallyButton->setChecked(m_defaults.boolForKey(checkForUpdatesKey));
    m_sendSystemInformationButton->setChecked(m_defaults.boolForKey(sendSystemInformationKey));
}

QList<std::pair<QString, QVariant>> VLPreferencesController::preferenceValues() const
{
    const QList<const VLDocumentKind *> &kinds = VLDocumentKind::all();
    QList<std::pair<QString, QVariant>> values {{VLDocumentSettings::associateTagKey, m_associateTag}};
    for (qsizetype kind = 0; kind < kinds.size(); ++kind)
        values.append({kinds.at(kind)->localeArrayKey, m_locales.at(kind)});
    values.append({
        {VLDocumentSettings::statisticsDisplayKey, m_statisticsDisplayDict},
        {VLDocumentSettings::coverImagesStateKey, m_coverImagesState},
        {VLDocumentSettings::speakTitlesStateKey, m_speakTitlesState},
        {VLDocumentSettings::allowSpotlightKey, m_allowSpotlightState},
        {VLDocumentSettings::spotlightViewKey, m_spotlightViewCode},
        {VLDocumentSettings::defaultLocaleKey, m_localeCode},
        {VLDocumentSettings::defaultCurrencyKey, m_currencyCode},
        {legacyLocStateKey, QVariant()},
        {VLAppDefaults::sharingStateKey, m_sharingState},
        {VLAppDefaults::sharedLibrariesKey, m_sharedLibraryArray},
    });
    return values;
}

void VLPreferencesController::writeDefaults()
{
    for (const auto &[key, value] : preferenceValues()) {
        m_defaults.removeObject(key);
        if (value.isValid())
            m_defaults.setObject(key, value);
    }
    m_defaults.synchronize();
    m_defaults.postDefaultsChanged();
}

QRect VLPreferencesController::frameForPane(
    const QRect &frame, int chromeHeight, const QSize &paneSize, bool keepBottomEdge)
{
    const int height = paneSize.height() + chromeHeight;
    const int top = keepBottomEdge ? frame.y() + frame.height() - height : frame.y();
    return QRect(frame.x(), top, paneSize.width(), height);
}

void VLPreferencesController::updateFrameForPreferenceView(QWidget *pane)
{
    // The General pane shown while the window loads keeps the window's origin, its lower left
    // corner; every later switch keeps the top edge where the user sees it.
    const bool keepBottomEdge = pane == m_generalPrefView && !m_hasBeenInitialized;
    const QRect frame = frameForPane(geometry(), m_toolbar->height(), pane->size(), keepBottomEdge);
    if (m_currentPane != pane) {
        if (m_currentPane) {
            m_contentLayout->removeWidget(m_currentPane);
            m_currentPane->hide();
        }
        m_contentLayout->addWidget(pane);
        pane->show();
        m_currentPane = pane;
    }
    setGeometry(frame);
    m_searchSitesTableView->viewport()->update();
}

void VLPreferencesController::selectGeneralPrefs()
{
    m_toolbarItems->actions().at(0)->setChecked(true);
    updateFrameForPreferenceView(m_generalPrefView);
}

void VLPreferencesController::selectSearchingPrefs()
{
    m_toolbarItems->actions().at(1)->setChecked(true);
    updateFrameForPreferenceView(m_searchingPrefView);
}

void VLPreferencesController::clickCoverImagesButton()
{
    m_coverImagesState = m_coverImagesButton->isChecked() ? 1 : 0;
    writeDefaults();
}

void VLPreferencesController::clickSpeakTitlesButton()
{
    m_speakTitlesState = m_speakTitlesButton->isChecked() ? 1 : 0;
    writeDefaults();
}

void VLPreferencesController::clickAllowSpotlightButton()
{
    m_allowSpotlightState = m_allowSpotlightButton->isChecked() ? 1 : 0;
    writeDefaults();
}

void VLPreferencesController::clickDefaultLocaleButton()
{
    m_localeCode = m_localeCodeButton->selectedTitle();
    writeDefaults();
}

void VLPreferencesController::clickDefaultCurrencyButton()
{
    m_currencyCode = m_currencyCodeButton->selectedTitle();
    writeDefaults();
}

void VLPreferencesController::clickStatisticsMatrix(int tag, bool on)
{
    if (tag < 0 || tag >= statisticsFlags.size())
        return;
    m_statisticsDisplayDict.insert(statisticsFlags.at(tag), on ? 1 : 0);
    writeDefaults();
}

void VLPreferencesController::clickSpotlightViewMatrix(int tag)
{
    if (tag < 0 || tag >= spotlightViewCodes.size())
        return;
    m_spotlightViewCode = spotlightViewCodes.at(tag);
    writeDefaults();
}

void VLPreferencesController::setTag()
{
    m_associateTag = m_amazonAssociateField->text();
    writeDefaults();
}

void VLPreferencesController::updateSoftwareUpdateKey(const QString &key, bool on)
{
    m_defaults.setObject(key, on ? 1 : 0);
    m_defaults.synchronize();
}

const QVariantList *VLPreferencesController::localesArray() const
{
    if (m_selectedKind < 0 || m_selectedKind >= int(m_locales.size()))
        return nullptr;
    return &m_locales.at(m_selectedKind);
}

QVariantList *VLPreferencesController::mutableLocalesArray()
{
    return const_cast<QVariantList *>(localesArray());
}

void VLPreferencesController::reloadSiteTable()
{
    m_siteListModel->reloadData();
}

void VLPreferencesController::toggleMediaSearchType(int kind)
{
    m_selectedKind = kind;
    if (QAbstractButton *segment = m_searchSitesSegmentedControl->button(kind))
        segment->setChecked(true);
    m_searchSitesTableView->clearSelection();
    m_siteListModel->resetData();
    // The selection takes the colours of the kind.
    m_searchSitesTableView->viewport()->update();
}

void VLPreferencesController::toggleSiteAtRow(int row)
{
    QVariantList *list = mutableLocalesArray();
    if (list && row >= 0 && row < list->size()) {
        QVariantMap entry = list->at(row).toMap();
        entry.insert(VLFetcherRegistry::activeFlagKey, entry.value(VLFetcherRegistry::activeFlagKey).toBool() ? 0 : 1);
        (*list)[row] = entry;
        writeDefaults();
    }
    reloadSiteTable();
}

void VLPreferencesController::selectAllCheckboxes()
{
    updateCheckboxesWithValue(true);
}

void VLPreferencesController::selectNoCheckboxes()
{
    updateCheckboxesWithValue(false);
}

void VLPreferencesController::updateCheckboxesWithValue(bool value)
{
    QVariantList *list = mutableLocalesArray();
    if (!list)
        return;
    for (QVariant &item : *list) {
        QVariantMap entry = item.toMap();
        entry.insert(VLFetcherRegistry::activeFlagKey, value);
        item = entry;
    }
    writeDefaults();
    reloadSiteTable();
}

std::unique_ptr<QMimeData> VLPreferencesController::writeRows(const QList<int> &rows)
{
    if (rows.isEmpty())
        return nullptr;
    std::unique_ptr<QMimeData> data
        = VLPrivateDrag::mimeDataForSiteListRow(*std::min_element(rows.begin(), rows.end()));
    m_outgoingDrag = data.get();
    return data;
}

bool VLPreferencesController::validateDrop(const QMimeData *data, int row) const
{
    // The drag's own data object comes back with its drop, so anything else came from elsewhere.
    return data && data == m_outgoingDrag && row >= 0;
}

bool VLPreferencesController::acceptDrop(const QMimeData &data, int row)
{
    QVariantList *list = mutableLocalesArray();
    const std::optional<qint64> source = VLPrivateDrag::siteListRow(data);
    // A payload from an earlier showing of the list, or one made up, may name a row that is not
    // there now.
    if (!list || !source || *source >= list->size() || row > list->size() || *source == row)
        return false;
    const int from = int(*source);
    const QVariant entry = list->at(from);
    if (from <= row) {
        list->insert(row, entry);
        list->removeAt(from);
    } else {
        list->removeAt(from);
        list->insert(row, entry);
    }
    writeDefaults();
    reloadSiteTable();
    return true;
}

std::optional<VLGradientColors> VLPreferencesController::itemListsTableViewGradientColorDictionary()
{
    const VLDocumentKind *kind = &VLDocumentKind::book();
    if (m_currentPane == m_searchingPrefView) {
        if (m_selectedKind < 0 || m_selectedKind >= VLDocumentKind::all().size())
            return std::nullopt;
        kind = VLDocumentKind::all().at(m_selectedKind);
    }
    const VLDocumentListColors &colors = VLDocumentListColors::forKind(*kind);
    return VLGradientColors {
        colors.topLineColor, colors.bottomLineColor, colors.gradientStartColor, colors.gradientEndColor};
}
