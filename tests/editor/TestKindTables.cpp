/*
 * Drives real editor sheets for albums, movies and comics over sample libraries and checks their
 * list tables, two pop-ups and table headers. The table tests go through KindSheet, which puts
 * lists on an item before opening it, so each case starts from known rows. Edits are first looked
 * for in the editor's item dictionary, and on the item itself only after save(). The pop-up and
 * header tests use EditorLibrary directly and start from a new item instead.
 */
#include <QComboBox>
#include <QHeaderView>
#include <functional>
#include <gtest/gtest.h>

#include "EditorLibrary.h"
#include "RowDrags.h"
#include "editor/VLAlbumController.h"
#include "editor/VLComicController.h"
#include "editor/VLEditorListHeaderView.h"
#include "editor/VLEditorListTables.h"
#include "editor/VLMovieController.h"
#include "model/VLComic.h"
#include "widgets/VLStandardGradientTableView.h"

namespace {

namespace Key = VLAttributeKey;
using Kind = VLDocumentKind;

// Holds exactly these two keys. The tests compare whole maps, so an entry that gained or lost a
// key would fail even with the right name and role.
QVariantMap person(const QString &name, const QString &role)
{
    return {{Key::name, name}, {Key::role, role}};
}

// A sample library of the kind whose fifth item holds the given lists, open in the sheet.
class KindSheet
{
public:
    // If the library does not open, item stays null and no sheet is asked for.
    KindSheet(const Kind &kind, const QVariantMap &lists)
        : library(kind)
    {
        if (!library.open())
            return;
        item = library.document->itemForOid(library.window->displayedOids().at(row));
        // The lists go onto the item before getInfo(), so the sheet opens on an item that already
        // has them and the tests need no edits to set them up.
        for (auto list = lists.cbegin(); list != lists.cend(); ++list)
            item->setValue(list.key(), list.value());
        library.getInfo(row);
    }

    // Looks the table up by object name among all descendants of the sheet. Null when there is
    // none of that name and type, which is why callers assert on it.
    VLTableView *table(const QString &outlet) const
    {
        return library.sheet()->findChild<VLStandardGradientTableView *>(outlet);
    }
    // Reads the display text. An invalid index also gives an empty string, so comparing with ""
    // alone would not prove that the row exists.
    static QString shown(VLTableView *table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }
    template <typename Controller> Controller *editor() const { return library.editor<Controller>(); }
    // The value as the open editor holds it, unsaved edits included. A missing key gives an
    // invalid QVariant, which converts to an empty list.
    QVariant working(const QString &key) const
    {
        return library.editor<VLItemController>()->itemDictionary().value(key);
    }

    // Zero-based, so 4 is the fifth displayed item; the sample library must show at least five.
    const int row = 4;
    EditorLibrary library;
    VLItem *item = nullptr;
};

// Three different titles, so that moving the last to the front changes the title in every row.
const QStringList three = {"One", "Two", "Three"};

} // namespace

// The number belongs to the position and not to the entry: after the move the first column still
// reads 1, 2, 3 while the titles beside it have changed places.
TEST(KindTables, TracksAndStoriesAreNumberedFromOneWhateverTheirOrder)
{
    const struct
    {
        const Kind &kind;
        QString attribute;
        QString outlet;
    } cases[] = {
        {Kind::album(), Key::tracks, "tracksTableView"},
        {Kind::comic(), Key::stories, "storiesTableView"},
    };
    for (const auto &c : cases) {
        // The cases share the same assertion lines, so the trace tells which table a failure
        // belongs to.
        SCOPED_TRACE(c.outlet.toStdString());
        KindSheet sheet(c.kind, {{c.attribute, three}});
        VLTableView *table = sheet.table(c.outlet);
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(KindSheet::shown(table, row, 0), QString::number(row + 1));
            EXPECT_EQ(KindSheet::shown(table, row, 1), three.at(row));
            EXPECT_FALSE(table->model()->flags(table->model()->index(row, 0)).testFlag(Qt::ItemIsEditable));
        }
        // Takes the last row to the top: One, Two, Three becomes Three, One, Two.
        ASSERT_TRUE(RowDrags::moveRow(table, 2, 0));
        const QStringList moved = {"Three", "One", "Two"};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(KindSheet::shown(table, row, 0), QString::number(row + 1));
            EXPECT_EQ(KindSheet::shown(table, row, 1), moved.at(row));
        }
        sheet.library.save();
        EXPECT_EQ(sheet.item->value(c.attribute).toStringList(), moved);
    }
}

TEST(KindTables, ANewTrackOrStoryIsEditedInItsTitleAndKeptEmpty)
{
    const struct
    {
        const Kind &kind;
        QString attribute;
        QString outlet;
        // Adding is a method of each kind's own controller, so every case brings its own call. The
        // static_cast is unchecked and holds only because each lambda is paired with the kind
        // whose editor it receives.
        std::function<void(VLItemController *)> add;
    } cases[] = {
        {Kind::album(), Key::tracks, "tracksTableView",
            [](VLItemController *editor) { static_cast<VLAlbumController *>(editor)->addTrack(); }},
        {Kind::comic(), Key::stories, "storiesTableView",
            [](VLItemController *editor) { static_cast<VLComicController *>(editor)->addStory(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outlet.toStdString());
        KindSheet sheet(c.kind, {{c.attribute, three}});
        VLTableView *table = sheet.table(c.outlet);
        c.add(sheet.editor<VLItemController>());
        // Rows 0 to 2 hold the seeded titles, so the new entry is row 3, numbered 4. Column 1 is
        // the title, as the number in column 0 takes no edits.
        const QModelIndex current = table->currentIndex();
        EXPECT_EQ(current.row(), 3);
        EXPECT_EQ(current.column(), 1);
        EXPECT_NE(table->indexWidget(current), nullptr) << "the title is open for typing";
        EXPECT_EQ(KindSheet::shown(table, 3, 0), "4");
        // Ends the open cell editor with nothing typed. The entry must survive as an empty string
        // at the end of the list and not be dropped.
        sheet.library.editor<VLItemController>()->listTables()->commitEditing();
        EXPECT_EQ(sheet.working(c.attribute).toStringList(), three + QStringList {""});
        sheet.library.cancel();
    }
}

TEST(KindTables, AnActorsTypedRoleIsStoredAndBlanksKeepTheOldOne)
{
    KindSheet sheet(Kind::movie(), {{Key::actorRoleDicts, QVariantList {person("Ann Lee", "Mary")}}});
    VLTableView *actors = sheet.table("actorRolesTableView");
    ASSERT_NE(actors, nullptr);
    QAbstractItemModel *model = actors->model();
    EXPECT_EQ(KindSheet::shown(actors, 0, 1), "Mary");
    EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Keeper")));
    // A role of spaces only and an empty name are both refused with false. The comparison below
    // shows that neither touched the entry: the name is still "Ann Lee" and the role the "Keeper"
    // typed before.
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("   ")));
    EXPECT_FALSE(model->setData(model->index(0, 0), QString()));
    EXPECT_EQ(sheet.working(Key::actorRoleDicts).toList(), QVariantList {person("Ann Lee", "Keeper")});
    EXPECT_TRUE(sheet.editor<VLItemController>()->isDirty());
    sheet.library.save();
    EXPECT_EQ(sheet.item->value(Key::actorRoleDicts).toList().value(0).toMap().value(Key::role), "Keeper");
}

// Unlike a movie's actor roles, these are kept exactly as typed: " Colourist " keeps its outer
// spaces, and an empty text is accepted and replaces "Hero".
TEST(KindTables, AComicsArtistAndCharacterRolesAreStoredAsTyped)
{
    KindSheet sheet(Kind::comic(),
        {{Key::artistRoleDicts, QVariantList {person("Ann Ink", "Inker")}},
            {Key::characterRoleDicts, QVariantList {person("Cap", "Hero")}}});
    const struct
    {
        QString outlet;
        QString attribute;
        QString typed;
        QVariantMap stored;
    } cases[] = {
        {"artistsTableView", Key::artistRoleDicts, " Colourist ", person("Ann Ink", " Colourist ")},
        {"charactersTableView", Key::characterRoleDicts, "", person("Cap", "")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outlet.toStdString());
        VLTableView *table = sheet.table(c.outlet);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->model()->setData(table->model()->index(0, 1), c.typed));
        EXPECT_EQ(sheet.working(c.attribute).toList(), QVariantList {c.stored});
    }
    sheet.editor<VLComicController>()->addArtist();
    sheet.library.editor<VLItemController>()->listTables()->commitEditing();
    // Entry 0 is the seeded artist, so the added one is entry 1. It must be a map with both keys
    // present and empty; a missing entry would give an invalid QVariant and fail.
    EXPECT_EQ(sheet.working(Key::artistRoleDicts).toList().value(1), person("", ""));
}

TEST(KindTables, NoListCellTakesAnEditWhileTheItemIsLocked)
{
    const struct
    {
        const Kind &kind;
        QVariantMap lists;
        QStringList outlets;
    } cases[] = {
        {Kind::album(), {{Key::artists, QStringList {"Cy"}}, {Key::tracks, QStringList {"Intro"}}},
            {"artistsTableView", "tracksTableView"}},
        {Kind::movie(),
            {{Key::directors, QStringList {"Di"}}, {Key::actorRoleDicts, QVariantList {person("Ann", "Mary")}}},
            {"directorsTableView", "actorRolesTableView"}},
        {Kind::comic(),
            {{Key::stories, QStringList {"Dawn"}}, {Key::artistRoleDicts, QVariantList {person("Ann", "Inker")}},
                {Key::characterRoleDicts, QVariantList {person("Cap", "Hero")}}},
            {"storiesTableView", "artistsTableView", "charactersTableView"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.itemType.toStdString());
        KindSheet sheet(c.kind, c.lists);
        // The lock is clicked after the sheet has opened with its lists, so the tables have to
        // react to the change while they are showing.
        sheet.library.click(Key::lockedFlag);
        for (const QString &outlet : c.outlets) {
            SCOPED_TRACE(outlet.toStdString());
            VLTableView *table = sheet.table(outlet);
            ASSERT_NE(table, nullptr);
            // In the tables with two columns the last one holds the title or role, which accepts
            // edits when unlocked. Column 0 would prove nothing for tracks and stories, whose
            // numbers are never editable.
            const int last = table->model()->columnCount() - 1;
            const QString before = KindSheet::shown(table, 0, last);
            EXPECT_FALSE(table->model()->setData(table->model()->index(0, last), QStringLiteral("Changed")));
            EXPECT_EQ(KindSheet::shown(table, 0, last), before);
            // Checked apart from setData(): this stops the view from opening a cell editor, while
            // the refusal above comes from the model.
            EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
            EXPECT_FALSE(RowDrags::moveRow(table, 0, 1));
        }
        sheet.library.cancel();
    }
}

TEST(KindPopUps, TheGradesAndTheRegionsAreOfferedInOrderAndStoredAsText)
{
    const QStringList regions = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "A", "B", "C", "ALL"};
    const struct
    {
        const Kind &kind;
        QString key;
        QStringList offered;
        QString chosen;
    } cases[] = {
        {Kind::comic(), Key::grade, VLComic::grades(), "FN/VF"},
        {Kind::movie(), Key::regionCode, regions, "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EditorLibrary library(c.kind);
        ASSERT_NE(library.open(), nullptr);
        library.command(VLMenuTag::AddItem);
        auto *box = library.field<QComboBox>(c.key);
        ASSERT_NE(box, nullptr);
        QStringList offered;
        for (int index = 0; index < box->count(); ++index)
            offered << box->itemText(index);
        EXPECT_EQ(offered, c.offered);
        // The expected grades come from VLComic::grades() itself, so the comparison above would
        // not notice a grade lost there; the fixed count does. The regions are nine digits, three
        // letters and "ALL", 13 in all.
        EXPECT_EQ(offered.size(), c.key == Key::grade ? 25 : 13);
        VLItemController *editor = library.editor<VLItemController>();
        // Filling the box must not choose anything: no key in the dictionary, no current entry,
        // and an editor that is not dirty.
        EXPECT_FALSE(editor->itemDictionary().contains(c.key));
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_FALSE(editor->isDirty());
        library.chooseText(c.key, c.chosen);
        EXPECT_EQ(editor->itemDictionary().value(c.key), c.chosen);
        EXPECT_TRUE(editor->isDirty());
        // The title is what itemTitled() finds the saved item by.
        library.type(Key::title, "Chosen");
        library.save();
        EXPECT_EQ(library.itemTitled("Chosen")->value(c.key), c.chosen);

        // The next new item starts without one.
        library.command(VLMenuTag::AddItem);
        // Uses the editor and box pointers fetched for the first item, so this relies on the sheet
        // being reused for the next one.
        EXPECT_FALSE(editor->itemDictionary().contains(c.key));
        EXPECT_EQ(box->currentIndex(), -1);
        library.cancel();
    }
}

TEST(KindHeaders, TheComicAndMovieTablesShowSmallTitlesWithTheRoleTablesLower)
{
    const struct
    {
        const Kind &kind;
        QStringList low;
        QStringList usual;
        QStringList none;
    } cases[] = {
        {Kind::comic(), {"artistsTableView", "charactersTableView"}, {"storiesTableView"}, {}},
        {Kind::movie(), {"actorRolesTableView"}, {"directorsTableView"}, {}},
        {Kind::album(), {}, {}, {"artistsTableView", "tracksTableView"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.itemType.toStdString());
        EditorLibrary library(c.kind);
        ASSERT_NE(library.open(), nullptr);
        library.command(VLMenuTag::AddItem);
        QDialog *sheet = library.sheet();
        // Visibility, heights and the picture are only meaningful once the window is on screen and
        // laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        const QImage picture = sheet->grab().toImage();
        // The picture is in device pixels but widget geometry is in logical ones. At a ratio of 2,
        // a header 17 high covers 34 picture rows.
        const qreal scale = picture.devicePixelRatio();
        const auto headerOf = [&](const QString &outlet) {
            auto *table = sheet->findChild<VLStandardGradientTableView *>(outlet);
            return table ? table->horizontalHeader() : nullptr;
        };
        for (const QString &outlet : c.low + c.usual) {
            SCOPED_TRACE(outlet.toStdString());
            // Null both when the table is missing and when its header is of another class, so the
            // assertion below covers the two.
            auto *header = qobject_cast<VLEditorListHeaderView *>(headerOf(outlet));
            ASSERT_NE(header, nullptr);
            EXPECT_TRUE(header->isVisible());
            EXPECT_EQ(header->headerCell().fontSize(), 9);
            if (c.low.contains(outlet))
                EXPECT_EQ(header->height(), 17);
            else
                EXPECT_EQ(header->height(), header->sizeHint().height());
            // The picture of the sheet holds the titles where the header stands: not one colour.
            const QRect area(header->mapTo(sheet, QPoint()) * scale, header->size() * scale);
            const QImage titles = picture.copy(area);
            EXPECT_EQ(titles.height(), qRound(header->height() * scale));
            // Compares every pixel with the top left one and stops at the first difference. This
            // shows that something is drawn on the background, not which text it is.
            bool varied = false;
            for (int y = 0; y < titles.height() && !varied; ++y) {
                for (int x = 0; x < titles.width() && !varied; ++x)
                    varied = titles.pixel(x, y) != titles.pixel(0, 0);
            }
            EXPECT_TRUE(varied);
            EXPECT_FALSE(header->model()->headerData(header->count() - 1, Qt::Horizontal).toString().isEmpty());
        }
        for (const QString &outlet : c.none) {
            QHeaderView *header = headerOf(outlet);
            // Without this, a table that could not be found might be mistaken for one with a
            // hidden header.
            ASSERT_NE(header, nullptr);
            EXPECT_FALSE(header->isVisible()) << outlet.toStdString();
        }
        library.cancel();
    }
}
