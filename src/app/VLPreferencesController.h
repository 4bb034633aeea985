#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <memory>
#include <utility>

#include "app/VLLibraryResult.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLGradientPanel.h"

class QActionGroup;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QVBoxLayout;
class VLCheckboxButton;
class VLLibraryQuery;
class VLPopUpButton;
class VLSharingService;
class VLSiteListModel;
class VLStandardGradientTableView;
class VLUserDefaults;

// The preferences window: one window for the whole program, whose toolbar switches between its
// panes. Every change the user makes is written at once: all keys of the window in a fixed order,
// then the defaults are synchronised and every open library applies them before the action returns.
// There is no Apply or Cancel.
//
// The General pane holds the statistics, cover and speech choices, the default country and currency,
// the associate tag, the view of new smart folders, desktop search and the software-update boxes;
// the Searching pane the ordered sites of each kind of library; the Sharing pane the libraries
// offered to the phone app and whether they are offered; the search-records pane the libraries that
// have desktop-search records, which it removes.
class VLPreferencesController : public VLGradientPanel, public VLGradientColorProvider
{
    Q_OBJECT

public:
    // The name under which the window's frame is kept.
    static const QString frameAutosaveName;
    // Keys of our own for the two software-update boxes; nothing is downloaded.
    static const QString checkForUpdatesKey;
    static const QString sendSystemInformationKey;
    // A key of earlier versions that every write removes.
    static const QString legacyLocStateKey;

    // The window of the program, over the standard defaults, made on first use.
    static VLPreferencesController &sharedInstance();
    // The service the shared window drives, which must outlive it; set before the window is first
    // asked for. Without one the window shares nothing (see VLStoredSharingService).
    static void setSharedSharingService(VLSharingService *sharing);

    // The kinds of library a row of the Sharing pane may have, and the key of all rows.
    static const QString allLibrariesKey;
    // The keys of a Sharing row and of a search-records row.
    static const QString titleKey;
    static const QString pathKey;
    static const QString bookmarkDataKey;
    static const QString displayPathKey;
    static const QString typeKey;
    static const QString isSelectedKey;
    static const QString libraryKey;
    static const QString pathToSpotlightKey;

    // A window over the given defaults (a test's own); the window's frame is restored and kept in
    // the standard defaults. It finds libraries with a VLLibraryFinder and shares none (see
    // VLStoredSharingService).
    explicit VLPreferencesController(VLUserDefaults &defaults, QWidget *parent = nullptr);
    // A window that finds libraries with the query and shares them through the service, which must
    // outlive it.
    VLPreferencesController(VLUserDefaults &defaults, std::unique_ptr<VLLibraryQuery> query, VLSharingService &sharing,
        QWidget *parent = nullptr);
    ~VLPreferencesController() override;

    // Brings the window to the front; the first call fills it from the defaults.
    void showPanel();
    bool hasBeenInitialized() const { return m_hasBeenInitialized; }

    // Reads every key into the window's state and controls, then shows the General pane.
    void windowDidLoad();
    // Stores every key of the window, in order, each removed first; then synchronises and tells
    // whoever follows the defaults.
    void writeDefaults();
    // The keys writeDefaults() stores, in its order, with the values it would store now; a value
    // that is not valid leaves its key removed.
    QList<std::pair<QString, QVariant>> preferenceValues() const;

    // The window's frame for a pane: as wide as the pane and as high as the pane and the toolbar.
    // It keeps the left edge and either the bottom edge (the first display while loading, as the
    // window's origin stays) or the top edge.
    static QRect frameForPane(const QRect &frame, int chromeHeight, const QSize &paneSize, bool keepBottomEdge);

    void selectGeneralPrefs();
    void selectSearchingPrefs();
    // Shows the Sharing pane and looks for the libraries afresh.
    void selectSharingPrefs();
    // Shows the search-records pane with its list read afresh.
    void selectSpotlightPrefs();
    QWidget *generalPrefView() const { return m_generalPrefView; }
    QWidget *searchingPrefView() const { return m_searchingPrefView; }
    QWidget *sharingPrefView() const { return m_sharingPrefView; }
    QWidget *spotlightPrefView() const { return m_spotlightPrefView; }
    QWidget *currentPane() const { return m_currentPane; }

    // General pane actions; each ends by writing every key.
    void clickCoverImagesButton();
    void clickSpeakTitlesButton();
    void clickAllowSpotlightButton();
    void clickDefaultLocaleButton();
    void clickDefaultCurrencyButton();
    // The statistics box of the tag (0 to 3) was set on or off; any other tag changes nothing and
    // writes nothing.
    void clickStatisticsMatrix(int tag, bool on);
    // The smart-folder view of the tag (0 to 2) was chosen; any other tag changes nothing and writes
    // nothing.
    void clickSpotlightViewMatrix(int tag);
    // The associate tag field's text becomes the tag.
    void setTag();

    // Searching pane. The kinds' site lists, books, music, movies and comics; the shown one is the
    // selected kind's, nothing for no kind.
    const QVariantList *localesArray() const;
    int selectedKind() const { return m_selectedKind; }
    // Shows the site list of the kind (0 books, 1 music, 2 movies, 3 comics) with no row selected.
    void toggleMediaSearchType(int kind);
    // Turns the site of the row on or off (stored as 0 or 1) and writes every key; a row outside the
    // list changes nothing. The table is redrawn in any case.
    void toggleSiteAtRow(int row);
    void selectAllCheckboxes();
    void selectNoCheckboxes();
    // Every site of the shown list on or off, stored as a boolean, and every key written; nothing
    // without a shown list.
    void updateCheckboxesWithValue(bool value);

    // The drag of rows of the site table: only the first of them moves.
    std::unique_ptr<QMimeData> writeRows(const QList<int> &rows);
    // Whether a drop above the row may happen: only this table's own drag, onto row 0 or later.
    bool validateDrop(const QMimeData *data, int row) const;
    // Moves the dragged row so that it ends just above the row it was dropped on and writes every
    // key. A payload that cannot be read, names no row of the shown list, or is dropped onto its own
    // row is refused and changes nothing.
    bool acceptDrop(const QMimeData &data, int row);

    // Sharing pane. The rows by kind and under allLibrariesKey, in the order the search gave them.
    const QVariantMap &sharedLibraryDictionary() const { return m_sharedLibraryDictionary; }
    // The rows the table shows: none until the search for libraries has finished.
    QVariantList shownSharingRows() const;
    bool hasCompletedSharingQuery() const { return m_hasCompletedSharingQuery; }
    // The bookmarks of the shared libraries, in the order they were ticked.
    const QVariantList &sharedLibraryArray() const { return m_sharedLibraryArray; }
    // Hides the rows and starts the search for libraries.
    void refreshSharedLibraryList();
    // Shares the library of the row or stops sharing it, writes every key and tells the service; a
    // row outside the shown ones changes nothing.
    void toggleSharedLibraryAtRow(int row);
    // The same for the selected row of the table, when there is one.
    void clickSharingListCheckbox();
    // The sharing box was set on or off.
    void clickSharingStateButton();

    // Search-records pane. Its rows, {"library", "path", "pathToSpotlight"}.
    const QVariantList &spotlightFiles() const { return m_spotlightFiles; }
    // The folder that holds a folder of records per library (by default the one the records are
    // written to); only a test sets another.
    QString searchRecordRoot() const { return m_searchRecordRoot; }
    void setSearchRecordRoot(const QString &root) { m_searchRecordRoot = root; }
    // Lists the record folders whose library can be found.
    void updateSpotlightInformation();
    // Deletes the record folder of the selected row and lists again.
    void removeSingleSpotlightIndex();
    // Deletes every record folder and lists again.
    void removeAllSpotlightIndexes();

    // The selection colours of the kind being edited, or the books' colours while the Searching pane
    // is not shown.
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override;

protected:
    // However the window goes (closed, or Escape), the search for libraries ends with it.
    void hideEvent(QHideEvent *event) override;

private:
    // The service is the given one, or the window's own when none is given.
    VLPreferencesController(VLUserDefaults &defaults, std::unique_ptr<VLLibraryQuery> query,
        std::unique_ptr<VLSharingService> ownSharing, VLSharingService *sharing, QWidget *parent);

    void awakeFromNib();
    void initializeToolbar();
    QWidget *makeGeneralPane();
    QWidget *makeSearchingPane();
    QWidget *makeSharingPane();
    QWidget *makeSpotlightPane();
    QWidget *makePane(const QString &name, int height);
    // The pane's column: the panes' margins and spacing, the header on top.
    QVBoxLayout *makeHeadedLayout(const QString &header, QWidget *pane);
    void selectToolbarItem(int item);
    void queryProgressed();
    void queryFinished(const QList<VLLibraryResult> &results);
    void reloadSharingTable();
    void reloadSpotlightTable();
    void updateRemoveSingleSpotlightButton();
    void updateFrameForPreferenceView(QWidget *pane);
    void loadGeneralKeys();
    void updateSoftwareUpdateKey(const QString &key, bool on);
    QVariantList *mutableLocalesArray();
    void reloadSiteTable();

    VLUserDefaults &m_defaults;
    std::unique_ptr<VLLibraryQuery> m_query;
    // The service of the program when the window makes its own.
    std::unique_ptr<VLSharingService> m_ownSharing;
    VLSharingService &m_sharing;
    bool m_hasBeenInitialized = false;
    bool m_hasCompletedSharingQuery = false;

    // What the window writes, as read and as changed since.
    QString m_associateTag;
    QVariant m_coverImagesState;
    QVariant m_speakTitlesState;
    std::array<QVariantList, 4> m_locales;
    QVariantMap m_statisticsDisplayDict;
    QVariant m_allowSpotlightState;
    QString m_localeCode;
    QString m_currencyCode;
    QVariant m_sharingState;
    QVariantList m_sharedLibraryArray;
    QString m_spotlightViewCode;

    QVariantMap m_sharedLibraryDictionary;
    QVariantList m_spotlightFiles;
    QString m_searchRecordRoot;

    int m_selectedKind = 0;
    // The data of the drag this table started, which alone it accepts.
    QPointer<QMimeData> m_outgoingDrag;

    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_toolbarItems = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_generalPrefView = nullptr;
    QWidget *m_searchingPrefView = nullptr;
    QWidget *m_sharingPrefView = nullptr;
    QWidget *m_spotlightPrefView = nullptr;
    QWidget *m_currentPane = nullptr;

    VLCheckboxButton *m_coverImagesButton = nullptr;
    VLCheckboxButton *m_speakTitlesButton = nullptr;
    VLCheckboxButton *m_allowSpotlightButton = nullptr;
    VLCheckboxButton *m_checkForUpdatesAutomaticallyButton = nullptr;
    VLCheckboxButton *m_sendSystemInformationButton = nullptr;
    QButtonGroup *m_statisticsMatrix = nullptr;
    QButtonGroup *m_spotlightViewMatrix = nullptr;
    VLPopUpButton *m_localeCodeButton = nullptr;
    VLPopUpButton *m_currencyCodeButton = nullptr;
    QLineEdit *m_amazonAssociateField = nullptr;
    QButtonGroup *m_searchSitesSegmentedControl = nullptr;
    VLStandardGradientTableView *m_searchSitesTableView = nullptr;
    VLSiteListModel *m_siteListModel = nullptr;
    VLStandardGradientTableView *m_sharingTableView = nullptr;
    QStandardItemModel *m_sharingModel = nullptr;
    VLCheckboxButton *m_sharingStateButton = nullptr;
    QLabel *m_sharingUnavailableLabel = nullptr;
    QTableView *m_spotlightTableView = nullptr;
    QStandardItemModel *m_spotlightModel = nullptr;
    QPushButton *m_removeSingleSpotlightButton = nullptr;
    QPushButton *m_removeAllSpotlightButton = nullptr;
};
