/*
 * Builds and runs the preferences window: four fixed-size panes under a toolbar, of which one at a
 * time sits in the layout. Stored values are read into members when the window is first shown.
 * After that a handler changes its member and writeDefaults() stores the whole set again, so
 * loading must come before any such write; the two update boxes write their own keys instead. The
 * site list edits the m_locales entry of the chosen kind. The sharing and search-record panes
 * gather their rows anew when selected, from an asynchronous library query and from folders on
 * disk.
 */
#include "app/VLPreferencesController.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/VLAppDefaults.h"
#include "app/VLLibraryFinder.h"
#include "app/VLSearchRecordFolders.h"
#include "app/VLSettingsSharingTableCellView.h"
#include "app/VLSettingsSiteTableCellView.h"
#include "app/VLSiteCatalogue.h"
#include "app/VLSiteListModel.h"
#include "app/VLStoredSharingService.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentListColors.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "foundation/DataCategory.h"
#include "foundation/URLCategory.h"
#include "foundation/VLFont.h"
#include "model/VLLocaleTables.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/ViewCategory.h"

const QString VLPreferencesController::frameAutosaveName = QStringLiteral("PreferencesWindow");
const QString VLPreferencesController::checkForUpdatesKey = QStringLiteral("Check For Updates At Launch Key");
const QString VLPreferencesController::sendSystemInformationKey
    = QStringLiteral("Send System Information With Update Checks Key");
// Written nowhere: preferenceValues() pairs this key with an invalid value, so each
// writeDefaults() removes it from the store.
const QString VLPreferencesController::legacyLocStateKey = QStringLiteral("LOC State Key");
// In m_sharedLibraryDictionary this key holds the rows of all kinds together, beside one list per
// kind. The sharing table is filled from this list.
const QString VLPreferencesController::allLibrariesKey = QStringLiteral("all");
const QString VLPreferencesController::titleKey = QStringLiteral("title");
const QString VLPreferencesController::pathKey = QStringLiteral("path");
const QString VLPreferencesController::bookmarkDataKey = QStringLiteral("bookmarkData");
const QString VLPreferencesController::displayPathKey = QStringLiteral("displayPath");
const QString VLPreferencesController::typeKey = QStringLiteral("type");
const QString VLPreferencesController::isSelectedKey = QStringLiteral("isSelected");
const QString VLPreferencesController::libraryKey = QStringLiteral("library");
const QString VLPreferencesController::pathToSpotlightKey = QStringLiteral("pathToSpotlight");

namespace {

// The statistics boxes and the smart-folder views, by tag.
const QStringList statisticsFlags = {
    QStringLiteral("itemCount"),
    QStringLiteral("subItemCount"),
    QStringLiteral("totalValue"),
    QStringLiteral("totalPaid"),
};
// Runs parallel to statisticsFlags: the position in both is the button tag, so an entry added to
// one needs its partner at the same place in the other.
const QStringList statisticsTitles = {
    QStringLiteral("Item count"),
    QStringLiteral("Page/Track/Minute count"),
    QStringLiteral("Total value"),
    QStringLiteral("Amount paid"),
};
// These codes are what the store holds; the position is the radio button's tag and pairs with
// spotlightViewTitles. The first code also stands in for a stored value that is not in the list.
const QStringList spotlightViewCodes = {QStringLiteral("qrsb"), QStringLiteral("Nlsv"), QStringLiteral("icnv")};
const QStringList spotlightViewTitles = {QStringLiteral("Group"), QStringLiteral("List"), QStringLiteral("Icons")};
// The order has to follow VLDocumentKind::all(): a segment's position becomes m_selectedKind,
// which indexes both that list and m_locales.
const QStringList kindTitles = {
    QStringLiteral("Books"),
    QStringLiteral("Music"),
    QStringLiteral("Movies"),
    QStringLiteral("Comics"),
};

// These two apply when the store has no value for the key. They reach the store with the next
// writeDefaults(), as part of the full set.
const QString defaultLocale = QStringLiteral("US");
const QString defaultCurrency = QStringLiteral("USD");
const QString oldBritishCode = QStringLiteral("UK");
const QString britishCode = QStringLiteral("GB");

// Shared by all four panes, so switching between them changes the window's height but not its
// width.
constexpr int paneWidth = 700;
constexpr int searchingPaneHeight = 420;
constexpr int sharingPaneHeight = 420;
constexpr int spotlightPaneHeight = 360;
constexpr int removeButtonMinimumWidth = 90;
constexpr int paneMargin = 16;
constexpr int headerHeight = 18;
constexpr int controlFontSize = 12;
constexpr int toolbarIconSide = 32;

QLabel *makeLabel(const QString &titleKey, QWidget *parent)
{
    auto *label = new QLabel(VLLocalizedString(titleKey), parent);
    // The untranslated key is the object name, so finding the label by name does not depend on the
    // language shown.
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

// One pixmap is added per device pixel ratio, so the icon has a match for both normal and
// double-density screens.
QIcon toolbarIcon(const QString &name)
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(VLNamedImages::image(name, QSize(toolbarIconSide, toolbarIconSide), ratio)));
    return icon;
}

// The path without the extension of its last part, as rows show a library's place.
QString withoutExtension(const QString &path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    // The last part loses its suffix and the dot: "/a/Books.abc" has 12 characters and a suffix of
    // 3, so the first 12 - 3 - 1 = 8 remain, "/a/Books". A name that is nothing but a suffix, such
    // as ".abc", is kept whole, as cutting it would leave no name.
    return suffix.isEmpty() || file.completeBaseName().isEmpty() ? path : path.first(path.size() - suffix.size() - 1);
}

// Deletes a folder with everything in it; a link, also one to a folder, is removed itself and what
// it leads to is left alone. Failures are ignored: the list read afterwards shows what is left.
void removeFolder(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

// Starts the combined list and one list per kind empty, so each key is present even when a search
// accepts no library at all.
QVariantMap emptySharingDictionary()
{
    QVariantMap dictionary {{VLPreferencesController::allLibrariesKey, QVariantList()}};
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        dictionary.insert(kind->libraryKindText, QVariantList());
    return dictionary;
}

// Used for the sharing and the search-record tables. Selection is limited to one whole row, which
// is why their handlers can take the first selected row as the selected one. Cells cannot be
// edited in place; ticks go through the delegate's signal.
VLStandardGradientTableView *makeRowTable(const QString &name, QWidget *parent)
{
    auto *table = new VLStandardGradientTableView(parent);
    table->setObjectName(name);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setUsesGradientSelection(false);
    return table;
}

} // namespace

namespace {

// Borrowed, not owned. The shared controller keeps a reference to the service, so the service must
// outlive it.
VLSharingService *g_sharedSharingService = nullptr;

} // namespace

// Has to be called before the first sharedInstance(), which reads the pointer once, while it
// initialises its static; a later call does not change the controller already made.
void VLPreferencesController::setSharedSharingService(VLSharingService *sharing)
{
    g_sharedSharingService = sharing;
}

VLPreferencesController &VLPreferencesController::sharedInstance()
{
    // Lives as long as the program, as the window keeps its state between showings.
    static auto *instance = g_sharedSharingService
        ? new VLPreferencesController(VLUserDefaults::standardUserDefaults(),
              std::make_unique<VLLibraryFinder>(VLUserDefaults::standardUserDefaults()), *g_sharedSharingService)
        : new VLPreferencesController(VLUserDefaults::standardUserDefaults());
    return *instance;
}

// Sets up the finder and a sharing service of the controller's own, both working on the given
// defaults.
VLPreferencesController::VLPreferencesController(VLUserDefaults &defaults, QWidget *parent)
    : VLPreferencesController(defaults, std::make_unique<VLLibraryFinder>(defaults),
        std::make_unique<VLStoredSharingService>(defaults), nullptr, parent)
{
}

VLPreferencesController::VLPreferencesController(
    VLUserDefaults &defaults, std::unique_ptr<VLLibraryQuery> query, VLSharingService &sharing, QWidget *parent)
    : VLPreferencesController(defaults, std::move(query), nullptr, &sharing, parent)
{
}

// Both other constructors end here and fill exactly one of ownSharing and sharing. A service
// passed in by reference is borrowed; otherwise m_sharing refers to the object held by
// m_ownSharing. For that m_ownSharing has to be initialised first, which depends on the order of
// declaration in the class and not on the order written here.
VLPreferencesController::VLPreferencesController(VLUserDefaults &defaults, std::unique_ptr<VLLibraryQuery> query,
    std::unique_ptr<VLSharingService> ownSharing, VLSharingService *sharing, QWidget *parent)
    : VLGradientPanel(parent)
    , m_defaults(defaults)
    , m_query(std::move(query))
    , m_ownSharing(std::move(ownSharing))
    , m_sharing(sharing ? *sharing : *m_ownSharing)
    , m_sharedLibraryDictionary(emptySharingDictionary())
    , m_searchRecordRoot(VLSearchRecordFolders::recordRoot(VLSearchRecordFolders::standardCachesFolder()))
{
    connect(m_query.get(), &VLLibraryQuery::gatheringProgressed, this, &VLPreferencesController::queryProgressed);
    connect(m_query.get(), &VLLibraryQuery::gatheringFinished, this, &VLPreferencesController::queryFinished);
    setWindowTitle(VLLocalizedString(QStringLiteral("Preferences")));
    setObjectName(QStringLiteral("PreferencesWindow"));
    awakeFromNib();
    // The default size is set before the named frame is applied, so that it cannot overwrite a
    // frame restored by that call. The widgets must exist by now, which is why awakeFromNib() runs
    // earlier.
    resize(paneWidth, preferencesHeight);
    setFrameUsingName(frameAutosaveName);
    setFrameAutosaveName(frameAutosaveName);
}

VLPreferencesController::~VLPreferencesController()
{
    // Ends a search that is still running before the controller's members are destroyed.
    m_query->stopQuery();
}

void VLPreferencesController::awakeFromNib()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentLayout = layout;
    // The toolbar comes before the panes because makeGeneralPane() subtracts its height, and that
    // height is fixed at the end of initializeToolbar().
    initializeToolbar();
    layout->addWidget(m_toolbar);
    m_generalPrefView = makeGeneralPane();
    m_searchingPrefView = makeSearchingPane();
    m_sharingPrefView = makeSharingPane();
    m_spotlightPrefView = makeSpotlightPane();
    // The panes are children of the window but not yet in its layout.
    // updateFrameForPreferenceView() adds the one to be shown and takes out the one before it.
    for (QWidget *pane : {m_generalPrefView, m_searchingPrefView, m_sharingPrefView, m_spotlightPrefView})
        pane->hide();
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
    // Exclusive, so checking one item unchecks the last one; selectToolbarItem() relies on this
    // and clears nothing itself.
    m_toolbarItems->setExclusive(true);
    struct Item
    {
        QString identifier;
        QString labelKey;
        QString image;
        void (VLPreferencesController::*select)();
    };
    // The order gives the numbers 0 to 3 that the select methods pass to selectToolbarItem().
    // Moving an entry means changing its number there too.
    const Item items[] = {
        {QStringLiteral("General ToolbarItem"), QStringLiteral("General"), QStringLiteral("GeneralPreferences"),
            &VLPreferencesController::selectGeneralPrefs},
        {QStringLiteral("Searching ToolbarItem"), QStringLiteral("Searching"), QStringLiteral("SearchPreferences"),
            &VLPreferencesController::selectSearchingPrefs},
        {QStringLiteral("Sharing ToolbarItem"), QStringLiteral("Sharing"), QStringLiteral("SharingPreferences"),
            &VLPreferencesController::selectSharingPrefs},
        // Without an item of its own nobody could reach the records to remove them.
        {QStringLiteral("Spotlight ToolbarItem"), QStringLiteral("Search Records"), QStringLiteral("Spotlight"),
            &VLPreferencesController::selectSpotlightPrefs},
    };
    for (const Item &item : items) {
        auto *action = new QAction(toolbarIcon(item.image), VLLocalizedString(item.labelKey), m_toolbarItems);
        action->setObjectName(item.identifier);
        action->setToolTip(VLLocalizedString(item.labelKey));
        action->setCheckable(true);
        // triggered comes from a click and not from setChecked(), so a select method can check its
        // own item without being called again.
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
    // Pane and toolbar together make up preferencesHeight, the height the constructor gives the
    // window. The other panes have fixed heights of their own, to which the toolbar's is added on
    // switching.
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
    // Any number of boxes may be ticked; the group serves here only to give each box its tag and
    // to report clicks through one signal.
    m_statisticsMatrix->setExclusive(false);
    for (int tag = 0; tag < int(statisticsFlags.size()); ++tag) {
        VLCheckboxButton *box = makeCheckbox(statisticsTitles.at(tag), statisticsFlags.at(tag), pane);
        m_statisticsMatrix->addButton(box, tag);
        statisticsBoxes->addWidget(box);
    }
    statisticsRow->addLayout(statisticsBoxes, 1);
    display->addLayout(statisticsRow);
    // idClicked follows the user's clicks, not setChecked(), so loadGeneralKeys() can fill in the
    // boxes without causing a write. The same holds for the clicked signals used further down.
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
    // activated is sent for a choice by the user and not for setCurrentIndex(). That is what lets
    // selectTitle() show the first item for an unknown code while the member keeps the code as
    // stored.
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
    m_allowSpotlightButton = makeCheckbox(
        QStringLiteral("Enable Search Records for Vellumo"), QStringLiteral("allowSpotlightButton"), pane);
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
    // These two boxes have no member behind them and are not part of preferenceValues(); each
    // click stores its own key directly.
    connect(m_checkForUpdatesAutomaticallyButton, &QAbstractButton::clicked, this,
        [this](bool on) { updateSoftwareUpdateKey(checkForUpdatesKey, on); });
    connect(m_sendSystemInformationButton, &QAbstractButton::clicked, this,
        [this](bool on) { updateSoftwareUpdateKey(sendSystemInformationKey, on); });
    right->addStretch(1);
    return pane;
}

QWidget *VLPreferencesController::makeSearchingPane()
{
    QWidget *pane = makePane(QStringLiteral("searchingPrefView"), searchingPaneHeight);
    QVBoxLayout *layout = makeHeadedLayout(QStringLiteral("Search Order"), pane);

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
    // Several rows can be selected, but a drag takes one of them along: writeRows() picks the
    // topmost.
    m_searchSitesTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_searchSitesTableView->setUsesGradientSelection(true);
    m_searchSitesTableView->setDragEnabled(true);
    m_searchSitesTableView->setAcceptDrops(true);
    m_searchSitesTableView->setDropIndicatorShown(true);
    m_searchSitesTableView->setDragDropMode(QAbstractItemView::DragDrop);
    // acceptDrop() moves the entry within the list itself. With a move action the view would also
    // remove the dragged rows once the drag ends, so the drag is offered as a copy.
    m_searchSitesTableView->setDefaultDropAction(Qt::CopyAction);
    // Drops are meant to land between rows as an insertion, not on top of an entry that they would
    // replace.
    m_searchSitesTableView->setDragDropOverwriteMode(false);
    // With this policy the actions added to the table below are its context menu.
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

// The size is fixed at once so that updateFrameForPreferenceView() can compute the window frame
// from pane->size() before the pane has ever been laid out.
QWidget *VLPreferencesController::makePane(const QString &name, int height)
{
    auto *pane = new QWidget(this);
    pane->setObjectName(name);
    pane->setFont(VLFont::systemFontOfSize(controlFontSize));
    pane->setFixedSize(paneWidth, height);
    return pane;
}

QVBoxLayout *VLPreferencesController::makeHeadedLayout(const QString &header, QWidget *pane)
{
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(paneMargin, paneMargin - 4, paneMargin, paneMargin);
    layout->setSpacing(8);
    layout->addWidget(makeHeader(header, pane));
    return layout;
}

QWidget *VLPreferencesController::makeSharingPane()
{
    QWidget *pane = makePane(QStringLiteral("sharingPrefView"), sharingPaneHeight);
    QVBoxLayout *layout = makeHeadedLayout(QStringLiteral("Shared Libraries"), pane);

    m_sharingTableView = makeRowTable(QStringLiteral("sharingTableView"), pane);
    // A single column is enough: the kind's image name, the shown path and the tick are set as
    // roles on the title's item in reloadSharingTable().
    m_sharingModel = new QStandardItemModel(0, 1, m_sharingTableView);
    m_sharingTableView->setModel(m_sharingModel);
    auto *rows = new VLSettingsSharingTableCellView(m_sharingTableView);
    m_sharingTableView->setItemDelegate(rows);
    connect(rows, &VLSettingsSharingTableCellView::checkboxClicked, this,
        &VLPreferencesController::toggleSharedLibraryAtRow);
    m_sharingTableView->horizontalHeader()->hide();
    m_sharingTableView->horizontalHeader()->setStretchLastSection(true);
    m_sharingTableView->verticalHeader()->setDefaultSectionSize(VLSettingsSharingTableCellView::rowHeight);
    layout->addWidget(m_sharingTableView, 1);

    m_sharingStateButton
        = makeCheckbox(QStringLiteral("Share on the local network"), QStringLiteral("sharingStateButton"), pane);
    layout->addWidget(m_sharingStateButton);
    connect(m_sharingStateButton, &QAbstractButton::clicked, this, &VLPreferencesController::clickSharingStateButton);
    // The choice of libraries is kept either way, for the day the service can share them.
    m_sharingUnavailableLabel
        = makeLabel(QStringLiteral("Sharing with the phone app is not available yet. The libraries you tick are kept "
                                   "for when it is."),
            pane);
    m_sharingUnavailableLabel->setWordWrap(true);
    layout->addWidget(m_sharingUnavailableLabel);
    // Read once, when the pane is built. Without the service the box is disabled and the note
    // appears, but the table stays enabled so that libraries can still be ticked.
    const bool available = m_sharing.isAvailable();
    m_sharingStateButton->setEnabled(available);
    m_sharingUnavailableLabel->setVisible(!available);
    return pane;
}

QWidget *VLPreferencesController::makeSpotlightPane()
{
    QWidget *pane = makePane(QStringLiteral("spotlightPrefView"), spotlightPaneHeight);
    QVBoxLayout *layout = makeHeadedLayout(QStringLiteral("Indexed Libraries"), pane);

    m_spotlightTableView = makeRowTable(QStringLiteral("spotlightTableView"), pane);
    m_spotlightModel = new QStandardItemModel(0, 2, m_spotlightTableView);
    m_spotlightModel->setHorizontalHeaderLabels(
        {VLLocalizedString(QStringLiteral("Library")), VLLocalizedString(QStringLiteral("File"))});
    m_spotlightTableView->setModel(m_spotlightModel);
    m_spotlightTableView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), controlFontSize - 1));
    m_spotlightTableView->horizontalHeader()->setStretchLastSection(true);
    m_spotlightTableView->horizontalHeader()->resizeSection(0, paneWidth / 4);
    m_spotlightTableView->verticalHeader()->setDefaultSectionSize(20);
    // Connected after setModel(), because setting a model gives the view a new selection model and
    // a connection to the earlier one would hear nothing.
    connect(m_spotlightTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &VLPreferencesController::updateRemoveSingleSpotlightButton);
    layout->addWidget(m_spotlightTableView, 1);

    auto *buttons = new QWidget(pane);
    buttons->setFixedHeight(32);
    m_removeSingleSpotlightButton = new QPushButton(buttons);
    m_removeSingleSpotlightButton->setObjectName(QStringLiteral("removeSingleSpotlightButton"));
    m_removeAllSpotlightButton = new QPushButton(buttons);
    m_removeAllSpotlightButton->setObjectName(QStringLiteral("removeAllSpotlightButton"));
    for (QPushButton *button : {m_removeSingleSpotlightButton, m_removeAllSpotlightButton}) {
        button->setAutoDefault(false);
        // A starting geometry only. The second button is then moved to x = 700 - 2 * 16 - 90 =
        // 578, so its right edge meets the content's, before both go to passLeftString(). No
        // layout manages the two, so nothing else places them.
        button->setGeometry(0, 0, removeButtonMinimumWidth, 30);
    }
    // The pair is laid out from the right edge of the pane's content.
    m_removeAllSpotlightButton->move(paneWidth - 2 * paneMargin - removeButtonMinimumWidth, 0);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Remove Index")),
        VLLocalizedString(QStringLiteral("Remove All Indexes")), m_removeSingleSpotlightButton,
        m_removeAllSpotlightButton, removeButtonMinimumWidth);
    layout->addWidget(buttons);
    connect(m_removeSingleSpotlightButton, &QPushButton::clicked, this,
        &VLPreferencesController::removeSingleSpotlightIndex);
    connect(
        m_removeAllSpotlightButton, &QPushButton::clicked, this, &VLPreferencesController::removeAllSpotlightIndexes);
    m_removeSingleSpotlightButton->setEnabled(false);
    return pane;
}

// The stored values are loaded on the first showing only. Later showings bring back the same
// widgets and members, along with the pane that was last chosen.
void VLPreferencesController::showPanel()
{
    if (!m_hasBeenInitialized)
        windowDidLoad();
    show();
    raise();
    activateWindow();
}

// Fills the members from the store, then the controls from the members. Until this has run the
// members hold nothing from the store, and a writeDefaults() would replace the user's settings
// with empty ones. Running it again does nothing, so edits made since are not lost.
void VLPreferencesController::windowDidLoad()
{
    if (m_hasBeenInitialized)
        return;
    m_associateTag = m_defaults.stringForKey(VLDocumentSettings::associateTagKey);
    m_amazonAssociateField->setText(m_associateTag);

    const QList<const VLDocumentKind *> &kinds = VLDocumentKind::all();
    for (qsizetype kind = 0; kind < kinds.size(); ++kind) {
        // The position in m_locales is the position in VLDocumentKind::all(), the same number that
        // the segments of the Searching pane carry.
        m_locales[kind] = m_defaults.arrayForKey(kinds.at(kind)->localeArrayKey);
        // Sites the list does not name yet are offered, off, and stored with the next change.
        VLSiteCatalogue::reconcile(m_locales[kind], *kinds.at(kind));
    }

    loadGeneralKeys();

    // Kept as a QVariant and not as a bool, so that a setting absent from the store stays invalid
    // and writeDefaults() leaves it absent instead of storing false. The cover image, speech and
    // search record settings are held the same way.
    m_sharingState = m_defaults.objectForKey(VLAppDefaults::sharingStateKey);
    m_sharingStateButton->setChecked(m_sharingState.toBool());
    m_sharedLibraryArray = m_defaults.arrayForKey(VLAppDefaults::sharedLibrariesKey);
    m_sharing.processSharingStatus();

    m_siteListModel->resetData();
    // Must run while m_hasBeenInitialized is still false: updateFrameForPreferenceView() tells the
    // first showing of the General pane from later switches by that flag. Setting the flag earlier
    // would change which window edge is kept.
    selectGeneralPrefs();
    m_hasBeenInitialized = true;
}

// Reads each setting into its member and shows it in its control. Setting a control from code does
// not run its click handler, so loading writes nothing, with the one exception of the old British
// code.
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
    // Only an absent value is replaced by the default. A code that is present but has no item in
    // the list is kept as it is.
    m_localeCode = locale.isValid() ? locale.toString() : defaultLocale;
    if (m_localeCode == oldBritishCode) {
        // Earlier versions stored Britain under a code that is not its country code; the store is
        // corrected at once, not only at the next change.
        m_localeCode = britishCode;
        // Follows the steps of writeDefaults() for this one key. The full write cannot be used
        // here: the currency, the search record settings and the sharing values are loaded later,
        // so it would put empty members over what is stored.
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
    // An unknown view falls back to the first code, so indexOf() on the next line finds an entry
    // and button() gets a valid tag. The store is corrected with the next full write.
    m_spotlightViewCode = spotlightViewCodes.contains(view) ? view : spotlightViewCodes.constFirst();
    m_spotlightViewMatrix->button(int(spotlightViewCodes.indexOf(m_spotlightViewCode)))->setChecked(true);

    // No members stand behind these two; the boxes themselves hold the state until
    // updateSoftwareUpdateKey() stores it.
    m_checkForUpdatesAutomaticallyButton->setChecked(m_defaults.boolForKey(checkForUpdatesKey));
    m_sendSystemInformationButton->setChecked(m_defaults.boolForKey(sendSystemInformationKey));
}

// Lists everything that writeDefaults() stores, one key with its current value. An invalid value
// means that the key is to be removed and not set. A new setting kept in a member has to be added
// here, or changes to it will not be stored.
QList<std::pair<QString, QVariant>> VLPreferencesController::preferenceValues() const
{
    const QList<const VLDocumentKind *> &kinds = VLDocumentKind::all();
    QList<std::pair<QString, QVariant>> values {{VLDocumentSettings::associateTagKey, m_associateTag}};
    // Each kind has a key of its own for its site list, so all lists are stored, not just that of
    // the kind being shown.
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

// Stores the complete set whichever setting changed. Removing each key first is what clears the
// ones whose value is invalid. The change is announced once, after the last key is set and
// synchronised, so listeners do not read a half-written set.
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

// Works out the window frame for a pane from the arguments alone. For a frame at y = 100 with
// height 540, a toolbar of 60 and a pane of 420, the new height is 480. Keeping the top edge
// leaves y at 100; keeping the bottom edge gives y = 100 + 540 - 480 = 160, and both frames end at
// 640.
QRect VLPreferencesController::frameForPane(
    const QRect &frame, int chromeHeight, const QSize &paneSize, bool keepBottomEdge)
{
    const int height = paneSize.height() + chromeHeight;
    const int top = keepBottomEdge ? frame.y() + frame.height() - height : frame.y();
    return QRect(frame.x(), top, paneSize.width(), height);
}

void VLPreferencesController::updateFrameForPreferenceView(QWidget *pane)
{
    // Any switch of pane ends a running library search. selectSharingPrefs() therefore starts its
    // search after calling this method, not before.
    m_query->stopQuery();
    // The General pane shown while the window loads keeps the window's origin, its lower left
    // corner; every later switch keeps the top edge where the user sees it.
    const bool keepBottomEdge = pane == m_generalPrefView && !m_hasBeenInitialized;
    // Worked out before the panes are swapped, as changes to the layout can resize the window and
    // geometry() would then no longer be the frame the user saw.
    const QRect frame = frameForPane(geometry(), m_toolbar->height(), pane->size(), keepBottomEdge);
    // Choosing the current pane again leaves the layout alone but still sets the frame. On the
    // very first call there is no current pane to take out.
    if (m_currentPane != pane) {
        if (m_currentPane) {
            m_contentLayout->removeWidget(m_currentPane);
            m_currentPane->hide();
        }
        m_contentLayout->addWidget(pane);
        pane->show();
        m_currentPane = pane;
    }
    // Set after the swap: while a taller pane is still in the layout, its fixed size counts
    // towards the window's minimum and would keep it from shrinking.
    setGeometry(frame);
    // The colours of selected sites depend on m_currentPane, see
    // itemListsTableViewGradientColorDictionary(), so they are painted again after a switch.
    m_searchSitesTableView->viewport()->update();
}

// A click has already checked its item, but the select methods are also called from code, as
// windowDidLoad() does, and then the toolbar has to follow.
void VLPreferencesController::selectToolbarItem(int item)
{
    m_toolbarItems->actions().at(item)->setChecked(true);
}

void VLPreferencesController::selectGeneralPrefs()
{
    selectToolbarItem(0);
    updateFrameForPreferenceView(m_generalPrefView);
}

void VLPreferencesController::selectSearchingPrefs()
{
    selectToolbarItem(1);
    updateFrameForPreferenceView(m_searchingPrefView);
}

void VLPreferencesController::selectSharingPrefs()
{
    selectToolbarItem(2);
    updateFrameForPreferenceView(m_sharingPrefView);
    // Has to come last, because updateFrameForPreferenceView() stops the query that this starts.
    refreshSharedLibraryList();
}

void VLPreferencesController::selectSpotlightPrefs()
{
    selectToolbarItem(3);
    updateFrameForPreferenceView(m_spotlightPrefView);
    // The records are read from disk at each selection, since folders may have come or gone while
    // another pane was shown.
    updateSpotlightInformation();
    updateRemoveSingleSpotlightButton();
}

void VLPreferencesController::hideEvent(QHideEvent *event)
{
    // Nobody sees results in a hidden window. A stopped search is not taken up again on showing;
    // selectSharingPrefs() starts a new one.
    m_query->stopQuery();
    VLGradientPanel::hideEvent(event);
}

void VLPreferencesController::clickCoverImagesButton()
{
    // Stored as the number 1 or 0. Once this has run the value is valid, so a setting that was
    // absent from the store is written from now on.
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
    // Only the clicked flag is replaced. Other entries in the dictionary, including ones without a
    // box here, go back to the store unchanged.
    m_statisticsDisplayDict.insert(statisticsFlags.at(tag), on ? 1 : 0);
    writeDefaults();
}

void VLPreferencesController::clickSpotlightViewMatrix(int tag)
{
    if (tag < 0 || tag >= spotlightViewCodes.size())
        return;
    // Stores the code and not the tag, so the stored setting does not depend on the order of the
    // buttons.
    m_spotlightViewCode = spotlightViewCodes.at(tag);
    writeDefaults();
}

// The text counts only once the button is pressed; until then a full write caused by another
// control stores the earlier tag. An empty text is stored as an empty tag.
void VLPreferencesController::setTag()
{
    m_associateTag = m_amazonAssociateField->text();
    writeDefaults();
}

// Writes the one key and, unlike writeDefaults(), sends no notice of changed defaults. The other
// settings are not touched.
void VLPreferencesController::updateSoftwareUpdateKey(const QString &key, bool on)
{
    m_defaults.setObject(key, on ? 1 : 0);
    m_defaults.synchronize();
}

// Gives the site list of the chosen kind, or null when no valid kind is chosen, which callers have
// to check. The pointer leads into m_locales and not to a copy.
const QVariantList *VLPreferencesController::localesArray() const
{
    if (m_selectedKind < 0 || m_selectedKind >= int(m_locales.size()))
        return nullptr;
    return &m_locales.at(m_selectedKind);
}

// Shares the range check of localesArray(). Edits through the pointer change m_locales itself, so
// callers follow them with writeDefaults() to store them and reloadSiteTable() to show them.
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
    // A click has already checked the segment; this is for calls from code. A kind without a
    // segment is still taken over, and localesArray() then returns null.
    if (QAbstractButton *segment = m_searchSitesSegmentedControl->button(kind))
        segment->setChecked(true);
    // Row numbers refer to the list of the earlier kind, so a selection carried over would point
    // at unrelated sites.
    m_searchSitesTableView->clearSelection();
    m_siteListModel->resetData();
    // The selection takes the colours of the kind.
    m_searchSitesTableView->viewport()->update();
}

void VLPreferencesController::toggleSiteAtRow(int row)
{
    QVariantList *list = mutableLocalesArray();
    if (list && row >= 0 && row < list->size()) {
        // toMap() returns a copy, so the changed entry has to be put back into the list to take
        // effect.
        QVariantMap entry = list->at(row).toMap();
        entry.insert(VLFetcherRegistry::activeFlagKey, entry.value(VLFetcherRegistry::activeFlagKey).toBool() ? 0 : 1);
        (*list)[row] = entry;
        writeDefaults();
    }
    // Reloaded even when the row was out of range, so that the table shows what the list holds
    // after the click in either case.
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

// Sets the flag on each site of the chosen kind and leaves the other kinds alone. The store is
// written once after the loop, not per site. Here the flag becomes a bool, in toggleSiteAtRow() 1
// or 0; toBool() reads both alike.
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

// Builds the data for a drag. Only the topmost row travels: with rows 4, 2 and 7 selected, the
// drag carries row 2. Without rows there is no data and the result is null.
std::unique_ptr<QMimeData> VLPreferencesController::writeRows(const QList<int> &rows)
{
    if (rows.isEmpty())
        return nullptr;
    std::unique_ptr<QMimeData> data
        = VLPrivateDrag::mimeDataForSiteListRow(*std::min_element(rows.begin(), rows.end()));
    // Remembered for its identity alone: validateDrop() compares the address and does not read
    // through it. The caller owns the object, so the pointer may outlast it and must not be
    // dereferenced.
    m_outgoingDrag = data.get();
    return data;
}

bool VLPreferencesController::validateDrop(const QMimeData *data, int row) const
{
    // The drag's own data object comes back with its drop, so anything else came from elsewhere.
    return data && data == m_outgoingDrag && row >= 0;
}

// Moves one site to another place in the chosen kind's list. The row names the gap before the
// entry now at that position, and a row equal to the size means the end. Nothing is changed or
// written when the move is refused.
bool VLPreferencesController::acceptDrop(const QMimeData &data, int row)
{
    QVariantList *list = mutableLocalesArray();
    const std::optional<qint64> source = VLPrivateDrag::siteListRow(data);
    // A payload from an earlier showing of the list, or one made up, may name a row that is not
    // there now.
    if (!list || !source || *source >= list->size() || row > list->size() || *source == row)
        return false;
    const int from = int(*source);
    // Copied out first, since the list shifts during the insert and the removal below.
    const QVariant entry = list->at(from);
    // Moving down inserts first, while the target row still counts the old entry. In A, B, C, D,
    // moving B (1) to row 3 gives A, B, C, B, D, and removing at 1 leaves A, C, B, D. Removing
    // first would put B one place too far down.
    if (from <= row) {
        list->insert(row, entry);
        list->removeAt(from);
    } else {
        // Moving up removes first, which does not shift the target because it lies above. In A, B,
        // C, D, moving D (3) to row 1 gives A, B, C and then A, D, B, C.
        list->removeAt(from);
        list->insert(row, entry);
    }
    writeDefaults();
    reloadSiteTable();
    return true;
}

// Both the table and toggleSharedLibraryAtRow() take their rows from here, so a row number means
// the same library in both. While a search is under way the list is empty, and a late click on a
// row finds nothing to change.
QVariantList VLPreferencesController::shownSharingRows() const
{
    return m_hasCompletedSharingQuery ? m_sharedLibraryDictionary.value(allLibrariesKey).toList() : QVariantList();
}

void VLPreferencesController::refreshSharedLibraryList()
{
    // Cleared before the reload, which thereby empties the table, and before the query starts, so
    // that results arriving from then on are not hidden again.
    m_hasCompletedSharingQuery = false;
    reloadSharingTable();
    m_query->startQuery();
}

void VLPreferencesController::queryProgressed()
{
    // Rows appear only once the search has found them all.
    reloadSharingTable();
}

void VLPreferencesController::queryFinished(const QList<VLLibraryResult> &results)
{
    // Built from nothing for each finished search, so libraries that are gone drop out of the
    // list. Their bookmarks stay in m_sharedLibraryArray, which this method only reads.
    QVariantMap dictionary = emptySharingDictionary();
    const QStringList excludedFolders = VLLibraryFinder::standardExcludedFolders();
    for (const VLLibraryResult &result : results) {
        if (!VLLibraryFinder::acceptsResult(result, excludedFolders))
            continue;
        // The bookmark is what the store keeps for a ticked library. Without one a tick could not
        // be remembered, so such a library gets no row.
        const QByteArray bookmark = VLCategory::bookmarkData(QUrl::fromLocalFile(result.path));
        if (bookmark.isEmpty())
            continue;
        const QVariantMap row {
            {titleKey, result.displayName},
            {pathKey, result.path},
            {bookmarkDataKey, bookmark},
            {displayPathKey, withoutExtension(result.path)},
            {typeKey, result.kind},
            // A package moved since it was ticked has another bookmark and shows unticked.
            {isSelectedKey, m_sharedLibraryArray.contains(QVariant(bookmark))},
        };
        // value() returns a copy of the list, so it is extended and then inserted again under the
        // same key. Each row goes into its kind's list and into the combined one.
        QVariantList kindRows = dictionary.value(result.kind).toList();
        kindRows.append(row);
        dictionary.insert(result.kind, kindRows);
        QVariantList allRows = dictionary.value(allLibrariesKey).toList();
        allRows.append(row);
        dictionary.insert(allLibrariesKey, allRows);
    }
    m_sharedLibraryDictionary = dictionary;
    // The flag is set after the new dictionary is in place and before the reload, as
    // shownSharingRows() needs both to return the new rows.
    m_hasCompletedSharingQuery = true;
    reloadSharingTable();
}

void VLPreferencesController::reloadSharingTable()
{
    // Removing the rows loses the current one, so its number is kept and selected again at the
    // end. It is -1 when there was none. The place is kept, not the library: after a new search
    // the same row may show another one.
    const int selected = m_sharingTableView->currentIndex().row();
    m_sharingModel->removeRows(0, m_sharingModel->rowCount());
    for (const QVariant &value : shownSharingRows()) {
        const QVariantMap row = value.toMap();
        auto *item = new QStandardItem(row.value(titleKey).toString());
        item->setEditable(false);
        const VLDocumentKind *kind = VLDocumentKind::forLibraryKindText(row.value(typeKey).toString());
        // A kind text that matches no kind leaves the image name empty, and the row is still
        // shown.
        item->setData(kind ? QStringLiteral("Single-") + kind->itemType : QString(),
            VLSettingsSharingTableCellView::KindImageRole);
        item->setData(row.value(displayPathKey), VLSettingsSharingTableCellView::DisplayPathRole);
        item->setData(row.value(isSelectedKey).toBool() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        item->setToolTip(row.value(pathKey).toString());
        m_sharingModel->appendRow(item);
    }
    if (selected >= 0 && selected < m_sharingModel->rowCount())
        m_sharingTableView->selectRow(selected);
}

void VLPreferencesController::toggleSharedLibraryAtRow(int row)
{
    QVariantList rows = shownSharingRows();
    if (row < 0 || row >= rows.size())
        return;
    QVariantMap entry = rows.at(row).toMap();
    const QVariant bookmark = entry.value(bookmarkDataKey);
    // The tick is kept twice: in the row, for display, and as a bookmark in m_sharedLibraryArray,
    // for the store. Both change together here. removeAll() also clears a bookmark that was stored
    // more than once, and the check before appending keeps duplicates from arising.
    if (entry.value(isSelectedKey).toBool()) {
        entry.insert(isSelectedKey, false);
        m_sharedLibraryArray.removeAll(bookmark);
    } else {
        entry.insert(isSelectedKey, true);
        if (!m_sharedLibraryArray.contains(bookmark))
            m_sharedLibraryArray.append(bookmark);
    }
    rows[row] = entry;
    m_sharedLibraryDictionary.insert(allLibrariesKey, rows);
    // Stored before the service is told to load its libraries, so that a service reading the
    // defaults finds the new choice.
    writeDefaults();
    m_sharing.loadSharedLibraries();
    reloadSharingTable();
    // The service is prepared again only if sharing is switched on. The write above has just
    // brought the stored state in line with m_sharingState.
    if (m_defaults.boolForKey(VLAppDefaults::sharingStateKey))
        m_sharing.prepareForSharing();
}

// Toggles the selected library, of which there is at most one, as the table allows a single
// selection. Without a selection nothing happens.
void VLPreferencesController::clickSharingListCheckbox()
{
    const QModelIndexList selected = m_sharingTableView->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        toggleSharedLibraryAtRow(selected.constFirst().row());
}

void VLPreferencesController::clickSharingStateButton()
{
    // Written to the store before the service is asked to act on it, in the same order as for the
    // ticked libraries.
    m_sharingState = m_sharingStateButton->isChecked();
    writeDefaults();
    m_sharing.processSharingStatus();
}

// Rebuilds the list of search records from disk. Each folder directly under the root counts as a
// record if its document.xml holds a map whose "document" bookmark leads to a local file; other
// folders are passed over and do not appear in the table.
void VLPreferencesController::updateSpotlightInformation()
{
    QVariantList files;
    const QDir root(m_searchRecordRoot);
    // The empty root is ruled out by itself because QDir takes an empty path to mean the current
    // directory, whose folders have nothing to do with records.
    if (!m_searchRecordRoot.isEmpty() && root.exists()) {
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            const QString folder = root.filePath(name);
            const QVariant record = VLPropertyList::fromFile(QDir(folder).filePath(QStringLiteral("document.xml")));
            // Covers a file that did not yield a map, whatever the reason, so one bad record does
            // not keep the others from being listed.
            if (record.typeId() != QMetaType::QVariantMap)
                continue;
            const QUrl library
                = VLCategory::fileURLFromBookmark(record.toMap().value(QStringLiteral("document")).toByteArray());
            if (!library.isLocalFile())
                continue;
            const QString path = withoutExtension(library.toLocalFile());
            // For a library at "/data/Films.abc" the row shows "Films" and "/data/Films". The
            // record's own folder is kept beside them, as that and not the library is what removal
            // deletes.
            files.append(QVariantMap {
                {libraryKey, QFileInfo(path).fileName()},
                {pathKey, path},
                {pathToSpotlightKey, folder},
            });
        }
    }
    // Set before the reload, which makes one table row per entry in the same order.
    // removeSingleSpotlightIndex() uses the table's row number as the index into this list.
    m_spotlightFiles = files;
    reloadSpotlightTable();
}

void VLPreferencesController::reloadSpotlightTable()
{
    m_spotlightModel->removeRows(0, m_spotlightModel->rowCount());
    for (const QVariant &value : std::as_const(m_spotlightFiles)) {
        const QVariantMap row = value.toMap();
        QList<QStandardItem *> cells;
        // The order of the keys is the order of the columns, Library and then File, as named in
        // makeSpotlightPane().
        for (const QString &key : {libraryKey, pathKey}) {
            auto *cell = new QStandardItem(row.value(key).toString());
            cell->setEditable(false);
            cells.append(cell);
        }
        // The model takes ownership of the cells, so they are not deleted here; removeRows() at
        // the next reload frees them.
        m_spotlightModel->appendRow(cells);
    }
    // The selection went with the old rows, so the button has to be set again for the new ones.
    updateRemoveSingleSpotlightButton();
}

void VLPreferencesController::updateRemoveSingleSpotlightButton()
{
    m_removeSingleSpotlightButton->setEnabled(m_spotlightTableView->selectionModel()->hasSelection());
}

void VLPreferencesController::removeSingleSpotlightIndex()
{
    const QModelIndexList selected = m_spotlightTableView->selectionModel()->selectedRows();
    // The row number comes from the table and the entry from m_spotlightFiles, so the number is
    // checked against the list before it is used.
    if (selected.isEmpty() || selected.constFirst().row() >= m_spotlightFiles.size())
        return;
    // Deletes the record's folder; the library it refers to is not touched.
    removeFolder(m_spotlightFiles.at(selected.constFirst().row()).toMap().value(pathToSpotlightKey).toString());
    updateSpotlightInformation();
}

// Removes the root folder itself with all it contains, including records that
// updateSpotlightInformation() passed over and the table did not show. The check for an empty root
// matters because QDir would take an empty path for the current directory. The list is read again
// even if there was nothing to remove.
void VLPreferencesController::removeAllSpotlightIndexes()
{
    if (!m_searchRecordRoot.isEmpty() && QFileInfo(m_searchRecordRoot).isDir())
        removeFolder(m_searchRecordRoot);
    updateSpotlightInformation();
}

// Chooses the colours for selected rows. In the Searching pane they follow the kind whose sites
// are listed, and there is no result if that kind is out of range. With any other pane showing,
// the book colours are used.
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
