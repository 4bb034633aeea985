/*
 * Drives the Searching pane, where the user ticks and reorders sites, with mouse clicks and
 * hand-made drag events. Tests compare the rows shown, the arrays stored per kind under keys such
 * as "Locale Books Array", and the steps recorded on the settings. openSearching() has to come
 * first: it finds the table and clears the steps that opening left, so an empty list afterwards
 * means the test's own actions wrote nothing. The lists hold 28 sites for Books, 11 for Music and
 * two for Comics.
 */
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QToolBar>

#include "PreferencesFixture.h"
#include "app/VLSettingsSiteTableCellView.h"
#include "app/VLSiteCatalogue.h"
#include "document/VLDocumentListColors.h"
#include "foundation/VLSiteHosts.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLStandardGradientTableView.h"

namespace {

// Notes the addresses the desktop is asked to open, so that nothing leaves the machine.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // The slot is looked up by name at run time, which needs Q_OBJECT and the moc include at the
    // end. Renaming openUrl() alone would still compile but catch nothing. Only https addresses
    // come here.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl"); }
    // URL handlers are global to the process, so this one is taken back and does not reach into
    // later tests.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void openUrl(const QUrl &url) { opened.append(url); }
};

class SearchingPane : public PreferencesFixture
{
protected:
    // The window after a first run, switched to the Searching pane as the user does it.
    void openSearching()
    {
        // Written before open(), so that the window starts from the first run's settings.
        writeFirstRun();
        open();
        QToolBar *toolbar = child<QToolBar>("VLPreferences Toolbar");
        QTest::mouseClick(toolbar->widgetForAction(child<QAction>("Searching ToolbarItem")), Qt::LeftButton);
        ASSERT_EQ(controller->currentPane(), controller->searchingPrefView());
        table = child<VLStandardGradientTableView>("searchSitesTableView");
        defaults->steps.clear();
    }

    void showKind(const char *segment) { QTest::mouseClick(child<QAbstractButton>(segment), Qt::LeftButton); }

    QRect rowRect(int row) const { return table->visualRect(table->model()->index(row, 0)); }

    void clickName(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // An item view takes its mouse events on the viewport. The spot comes from the cell's own
        // layout, so the click follows when that layout changes.
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, modifiers, VLSettingsSiteTableCellView::nameRect(rowRect(row)).center());
    }

    void clickCheckbox(int row)
    {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, VLSettingsSiteTableCellView::checkboxRect(rowRect(row)).center());
    }

    // What the rows show: each site's name, with "+" when it is ticked and "-" when not.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            rows.append(
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("+ ") : QStringLiteral("- "))
                + index.data().toString());
        }
        return rows;
    }

    // The data of a drag of the selected rows, as the table starts it.
    std::unique_ptr<QMimeData> dragSelectedRows() const
    {
        return std::unique_ptr<QMimeData>(table->model()->mimeData(table->selectionModel()->selectedIndexes()));
    }

    // Drags the data over the table to a point and drops it there, as the desktop delivers a drop;
    // answers whether the table took it.
    bool drop(const QMimeData &data, const QPoint &position) const
    {
        // An enter, a move and a drop are sent in turn and the first refusal ends it, so false can
        // come from any of the three. The events only point to the data, which has to outlive the
        // call.
        QWidget *viewport = table->viewport();
        QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted();
    }

    // A point just inside the top of a row, which drops above it.
    QPoint aboveRow(int row) const { return rowRect(row).topLeft() + QPoint(40, 1); }

    QStringList storedIdentifiers(const QString &key) const
    {
        QStringList identifiers;
        for (const QVariant &entry : reread()->arrayForKey(key))
            identifiers.append(entry.toMap().value(QStringLiteral("locale")).toString());
        return identifiers;
    }

    VLStandardGradientTableView *table = nullptr;
};

// Builds the expected rows in the form shownRows() gives: with the mark "+", a site displayed as
// ComicBookDB becomes "+ ComicBookDB".
QStringList rows(const QStringList &identifiers, const char *mark)
{
    QStringList shown;
    for (const QString &identifier : identifiers)
        shown.append(QLatin1String(mark) + QLatin1Char(' ') + VLSiteCatalogue::displayName(identifier));
    return shown;
}

TEST_F(SearchingPane, BooksShowTheFirstRunSitesTickedThenTheOtherSitesUnticked)
{
    openSearching();
    const QStringList catalogue = VLSiteCatalogue::identifiers(VLDocumentKind::book());
    // The catalogue's first nine, rows 0 to 8, are ticked and rows 9 to 27 are not. The literal
    // name below pins row 8, the last ticked one, without help from the catalogue.
    EXPECT_EQ(shownRows(), rows(catalogue.mid(0, 9), "+") + rows(catalogue.mid(9), "-"));
    EXPECT_EQ(shownRows().at(8), QStringLiteral("+ Library of Congress"));

    showKind("Comics");
    EXPECT_EQ(shownRows(), (QStringList {QStringLiteral("+ ComicBookDB"), QStringLiteral("+ Grand Comics Database")}));
    EXPECT_TRUE(defaults->steps.isEmpty());
}

TEST_F(SearchingPane, ACheckboxTogglesItsSiteAsAnIntegerAndOpenLibrariesFollow)
{
    openSearching();
    FakeDocument document(*defaults);
    // Row 9 is the first unticked one, so this click sets its flag to 1, and the later click on
    // row 0, ticked by the first run, sets that flag to 0.
    clickCheckbox(9);
    EXPECT_EQ(defaults->steps,
        fullWriteSteps({QStringLiteral("Speak Titles State Key"), QStringLiteral("Allow Spotlight Key"),
            QStringLiteral("Sharing State Key")}));
    EXPECT_EQ(document.applied, 1);
    QVariant flag = reread()->arrayForKey(QStringLiteral("Locale Books Array")).at(9).toMap().value("activeFlag");
    EXPECT_EQ(flag, QVariant(1));
    // QVariant compares numbers across types, so QVariant(true) would pass the check against
    // QVariant(1) too. Only the type tells an integer flag from a boolean one.
    EXPECT_NE(flag.typeId(), QMetaType::Bool);
    EXPECT_TRUE(shownRows().at(9).startsWith(QStringLiteral("+ ")));
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());

    clickCheckbox(0);
    flag = reread()->arrayForKey(QStringLiteral("Locale Books Array")).at(0).toMap().value("activeFlag");
    EXPECT_EQ(flag, QVariant(0));
    EXPECT_EQ(document.applied, 2);

    // A click beside the check box selects the row and changes nothing.
    defaults->steps.clear();
    clickName(3);
    EXPECT_TRUE(defaults->steps.isEmpty());
    EXPECT_EQ(table->selectedRow(), 3);
}

TEST_F(SearchingPane, ARowOutsideTheListChangesNothing)
{
    openSearching();
    // Valid rows run from 0 to 27, so 28 is the first past the end and -1 lies just before the
    // start. The calls go straight to the controller because no click could land on such rows.
    controller->toggleSiteAtRow(28);
    controller->toggleSiteAtRow(-1);
    EXPECT_TRUE(defaults->steps.isEmpty());
}

TEST_F(SearchingPane, SelectAllAndSelectNoneStoreBooleansForTheShownKindOnly)
{
    openSearching();
    showKind("Music");
    QAction *none = child<QAction>("Select None");
    QAction *all = child<QAction>("Select All");
    EXPECT_TRUE(table->actions().contains(none));
    EXPECT_TRUE(table->actions().contains(all));

    none->trigger();
    std::unique_ptr<VLUserDefaults> stored = reread();
    const QVariantList music = stored->arrayForKey(QStringLiteral("Locale Music Array"));
    ASSERT_EQ(music.size(), 11);
    for (const QVariant &entry : music)
        EXPECT_EQ(entry.toMap().value("activeFlag"), QVariant(false));
    // Checks the same result as the settings reader sees it: with no site ticked, the kind has no
    // fetchers left.
    EXPECT_TRUE(VLDocumentSettings::read(*stored, &VLDocumentKind::album()).fetchers.isEmpty());
    EXPECT_EQ(stored->arrayForKey(QStringLiteral("Locale Books Array")).at(0).toMap().value("activeFlag"), QVariant(1));
    EXPECT_EQ(shownRows(), rows(VLSiteCatalogue::identifiers(VLDocumentKind::album()), "-"));

    all->trigger();
    for (const QVariant &entry : reread()->arrayForKey(QStringLiteral("Locale Music Array")))
        EXPECT_EQ(entry.toMap().value("activeFlag"), QVariant(true));
    EXPECT_EQ(shownRows(), rows(VLSiteCatalogue::identifiers(VLDocumentKind::album()), "+"));
}

TEST_F(SearchingPane, ADraggedRowEndsJustAboveTheRowItIsDroppedOn)
{
    // The row to drop above is counted before the move, and the dragged row leaves a gap that
    // closes. Row 0 dropped above row 2 thus lands at place 1, giving 1, 0, 2, 3, while row 27
    // dropped above row 0 gives 27, 0, 1, 2.
    struct Case
    {
        const char *name;
        QList<int> selected;
        int droppedAbove;
        // The first rows of the list afterwards, by their rows before.
        QList<int> order;
    };
    const Case cases[] = {
        {"first row above the third", {0}, 2, {1, 0, 2, 3}},
        {"last row above the first", {27}, 0, {27, 0, 1, 2}},
        {"a row just below itself", {0}, 1, {0, 1, 2, 3}},
        {"two rows: only the first moves", {1, 3}, 0, {1, 0, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected orders count from the catalogue's order, so a case must not start from the
        // order that the one before it stored.
        fresh();
        openSearching();
        const QStringList catalogue = VLSiteCatalogue::identifiers(VLDocumentKind::book());
        clickName(c.selected.constFirst());
        for (int row : c.selected.mid(1))
            clickName(row, Qt::ControlModifier);
        const std::unique_ptr<QMimeData> data = dragSelectedRows();
        defaults->steps.clear();

        EXPECT_TRUE(drop(*data, aboveRow(c.droppedAbove)));

        // One change is expected even in the third case, where row 0 dropped above row 1 ends
        // where it began.
        EXPECT_EQ(defaults->steps.count(QStringLiteral("changed")), 1);
        const QStringList after = storedIdentifiers(QStringLiteral("Locale Books Array"));
        // Checked first so that at() stays in range below. Together with the size, equal sets also
        // mean that no site was lost or doubled.
        ASSERT_EQ(after.size(), 28);
        for (qsizetype place = 0; place < c.order.size(); ++place)
            EXPECT_EQ(after.at(place), catalogue.at(c.order.at(place))) << place;
        EXPECT_EQ(QSet<QString>(after.begin(), after.end()), QSet<QString>(catalogue.begin(), catalogue.end()));
        EXPECT_EQ(shownRows().at(0).mid(2), VLSiteCatalogue::displayName(after.at(0)));
    }
}

TEST_F(SearchingPane, DropsTheTableDidNotStartAreRefusedAndChangeNothing)
{
    openSearching();
    const QStringList before = shownRows();

    // The same payload from another widget's drag.
    const std::unique_ptr<QMimeData> foreign = VLPrivateDrag::mimeDataForSiteListRow(0);
    // Row 0 exists in this list, so the refusal rests on where the payload came from, not on the
    // row it names.
    EXPECT_FALSE(drop(*foreign, aboveRow(3)));

    clickName(5);
    const std::unique_ptr<QMimeData> own = dragSelectedRows();
    // -1 names no row to drop above, whereas 0, the top of the list, is a valid target for row 5.
    EXPECT_FALSE(controller->validateDrop(own.get(), -1));
    EXPECT_TRUE(controller->validateDrop(own.get(), 0));
    // Onto its own row.
    EXPECT_FALSE(drop(*own, aboveRow(5)));
    // Dropping row 5 above itself is refused, unlike a drop above the next row, which is taken and
    // stored although the order stays the same.
    EXPECT_TRUE(defaults->steps.isEmpty()) << defaults->steps.join(", ").toStdString();
    EXPECT_EQ(shownRows(), before);
}

TEST_F(SearchingPane, AStalePayloadIsRefusedAndChangesNothing)
{
    openSearching();
    // Row 20 exists among the 28 Books but not among the two Comics, so this drag no longer fits
    // once the kind is switched.
    clickName(20);
    const std::unique_ptr<QMimeData> books = dragSelectedRows();
    showKind("Comics");
    EXPECT_FALSE(drop(*books, aboveRow(0)));
    // drop() may already stop at the enter event, so acceptDrop() is also called directly to show
    // that it refuses by itself.
    EXPECT_FALSE(controller->acceptDrop(*books, 0));
    EXPECT_TRUE(defaults->steps.isEmpty()) << defaults->steps.join(", ").toStdString();
    EXPECT_EQ(shownRows(), (QStringList {QStringLiteral("+ ComicBookDB"), QStringLiteral("+ Grand Comics Database")}));

    // A made-up payload naming a row the list does not have.
    QMimeData forged;
    forged.setData(
        VLPrivateDrag::siteListType, VLPrivateDrag::mimeDataForSiteListRow(9)->data(VLPrivateDrag::siteListType));
    EXPECT_FALSE(controller->acceptDrop(forged, 0));
    EXPECT_TRUE(defaults->steps.isEmpty());
}

TEST_F(SearchingPane, SwitchingKindsClearsTheSelectionAndTakesTheKindsColours)
{
    openSearching();
    clickName(2);
    clickName(4, Qt::ControlModifier);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2);
    const auto colours = [this] { return controller->itemListsTableViewGradientColorDictionary()->topLineColor; };
    EXPECT_EQ(colours(), VLDocumentListColors::forKind(VLDocumentKind::book()).topLineColor);

    showKind("Music");
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(table->model()->rowCount(), 11);
    EXPECT_EQ(colours(), VLDocumentListColors::forKind(VLDocumentKind::album()).topLineColor);

    // Leaving for General brings back the colours of Books, although Music was the last kind
    // shown.
    controller->selectGeneralPrefs();
    EXPECT_EQ(colours(), VLDocumentListColors::forKind(VLDocumentKind::book()).topLineColor);
}

TEST_F(SearchingPane, TheLinkOpensTheSitesHomePage)
{
    openSearching();
    UrlCatcher catcher;
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, VLSettingsSiteTableCellView::linkRect(rowRect(8)).center());
    // Row 8 is Library of Congress. Comparing the whole list also shows that one click opens
    // exactly one address.
    EXPECT_EQ(catcher.opened, QList<QUrl> {VLSiteHosts::baseUrl(QStringLiteral("LibraryOfCongress"))});
    EXPECT_TRUE(defaults->steps.isEmpty());
}

} // namespace

#include "TestSearchingPane.moc"
