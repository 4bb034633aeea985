#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/VLLibraryManagerTableModel.h"
#include "app/VLLibraryResult.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLTableViewDelegate.h"

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class VLDocumentController;
class VLIndeterminateProgressIndicator;
class VLLibraryPreviewWindow;
class VLLibraryQuery;
class VLStandardGradientTableView;
class VLUserDefaults;
class VLWorkspace;
struct VLDocumentKind;

// The "My Libraries" window: every library of one kind that the search finds, most recently used
// first. Four buttons choose the kind; a double-click opens a library, the context menu shows it in
// the file manager, Space previews it. Whether the window is open and which kind it shows are kept
// in the user defaults for the next launch.
class VLLibraryManagerController : public QMainWindow, public VLGradientColorProvider, public VLTableViewDelegate
{
    Q_OBJECT

public:
    using Row = VLLibraryManagerTableModel::Row;

    static const QString frameAutosaveName;
    static const QString searchTabIdentifier;
    static const QString resultsTabIdentifier;
    static constexpr int segmentCount = 4;

    // The query and the workspace are the window's from now on.
    VLLibraryManagerController(VLUserDefaults &defaults, VLDocumentController &documents,
        std::unique_ptr<VLLibraryQuery> query, std::unique_ptr<VLWorkspace> workspace, QWidget *parent = nullptr);
    ~VLLibraryManagerController() override;

    // The width of each of the four kind buttons for a content width: rint((W - 18) / 4).
    static int segmentWidth(int contentWidth);
    // The kind shown by a segment, books first; nullptr outside 0 to 3.
    static const VLDocumentKind *kindForSegment(int segment);

    // Kind text -> the rows of that kind.
    QMap<QString, QList<Row>> libraryDictionary() const { return m_libraryDictionary; }
    QString libraryCountString() const { return m_libraryCountString; }
    bool shouldSaveDefaults() const { return m_shouldSaveDefaults; }
    int selectedSegment() const;
    // The kind text of the selected segment.
    QString mediaKeyName() const;
    // "search" while the search gathers, "results" once it has ended.
    QString currentTabIdentifier() const;

    VLStandardGradientTableView *tableView() const { return m_tableView; }
    QWidget *segmentedControl() const { return m_segmentedControl; }
    QToolButton *segmentButton(int segment) const;
    VLIndeterminateProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QStackedWidget *tabView() const { return m_tabView; }
    QMenu *tableContextMenu() const { return m_contextMenu; }
    QAction *showInFinderAction() const { return m_showInFinderAction; }
    // The preview window, once Space has made it.
    VLLibraryPreviewWindow *previewWindow() const;

    void setShouldSaveDefaults(bool save) { m_shouldSaveDefaults = save; }

    // Shows the window and starts a search, or closes the window when it is open.
    void showPanel();
    void refreshList();
    void queryProgressed(const QList<VLLibraryResult> &newResults);
    void queryFinished(const QList<VLLibraryResult> &results);
    void updateLibraryCount();
    // The kind buttons' action.
    void toggleLibraryType();
    // Selects the segment without running the action; a value outside the segments is ignored.
    void selectSegment(int segment);
    void resizeSegmentedControlToFit();
    // Whether the context menu's items can be chosen: only with a row selected.
    bool validateMenuItem() const;
    // The table's double-click on a row (-1: outside the rows).
    void openLibrary(int clickedRow);
    void showInFinder();
    bool displayQuickLookWindow() override;

    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override;

Q_SIGNALS:
    // File > Open was chosen in this window.
    void openLibraryRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void connectMenuBar();
    void reloadTable();
    // The selected row of the kind shown, when it still is one with a path.
    std::optional<Row> selectedLibrary() const;
    void windowWillClose();
    void storeWindowShown(bool shown);

    VLUserDefaults &m_defaults;
    VLDocumentController &m_documents;
    std::unique_ptr<VLLibraryQuery> m_query;
    std::unique_ptr<VLWorkspace> m_workspace;
    QMap<QString, QList<Row>> m_libraryDictionary;
    QString m_libraryCountString;
    bool m_shouldSaveDefaults = true;

    VLLibraryManagerTableModel *m_model = nullptr;
    VLStandardGradientTableView *m_tableView = nullptr;
    QWidget *m_segmentedControl = nullptr;
    QButtonGroup *m_segments = nullptr;
    VLIndeterminateProgressIndicator *m_progressIndicator = nullptr;
    QStackedWidget *m_tabView = nullptr;
    QLabel *m_countLabel = nullptr;
    QMenu *m_contextMenu = nullptr;
    QAction *m_showInFinderAction = nullptr;
    QPointer<VLLibraryPreviewWindow> m_previewWindow;
};
