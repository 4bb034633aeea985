/*
 * Checks the sheet's editable lists and keyword field, first on their own and then inside a real
 * sheet. The ListTables tests run the table machinery over a plain map, with lambdas that answer
 * whether edits are allowed and count the changes, so one edit can be followed in the map, the
 * model and the counter. The BookTables tests and the keyword tests open a library through
 * EditorLibrary instead. What the user does there reaches the book only when the sheet saves or
 * pages on, so they compare what the sheet shows with what the book holds.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "EditorLibrary.h"
#include "RowDrags.h"
#include "editor/VLEditorListCell.h"
#include "editor/VLEditorListModel.h"
#include "editor/VLEditorListTables.h"
#include "model/VLBook.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"

namespace {

using Column = VLEditorTableColumn;

// Describes a list of plain strings. The outlet name is passed twice, so the list sits in the
// working copy under the same key as the table's name. With firstEditableColumn 1 a row number
// column comes first, which puts the name column at index 1 where editing must start.
VLEditorTableDescription textList(const QString &outlet, const QString &dragType, int firstEditableColumn = 0)
{
    QList<Column> columns;
    if (firstEditableColumn == 1)
        columns.append(Column {QStringLiteral("number"), Column::Kind::RowNumber});
    // The third field stays empty because an entry here is the string itself; roleList() fills it
    // with the key to look up in an entry's map. The last field is the placeholder that
    // PlaceholderRole returns.
    columns.append(Column {QStringLiteral("name"), Column::Kind::Text, {}, QStringLiteral("<subject>")});
    return {outlet, outlet, {dragType, QStringLiteral("VL_ROOT_KEY"), QStringLiteral("VL_DRAG_KEY")}, columns,
        firstEditableColumn};
}

// Describes a list whose entries are maps as person() builds them: the first column works on
// "name", the second on "role" through a pop-up with two entries.
VLEditorTableDescription roleList()
{
    return {QStringLiteral("people"), QStringLiteral("people"),
        {QStringLiteral("VL_DRAG_PERSON_TYPE"), QStringLiteral("VL_ROOT_PERSON_KEY"),
            QStringLiteral("VL_DRAG_PERSON_KEY")},
        {Column {QStringLiteral("name"), Column::Kind::Text, QStringLiteral("name")},
            Column {QStringLiteral("popup"), Column::Kind::PopUp, QStringLiteral("role"), {},
                {QStringLiteral("Author"), QStringLiteral("ed.")}}}};
}

QVariantMap person(const QString &name, const QString &role)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("role"), role}};
}

// The editor's table machinery alone, over a working copy of four subjects "a" to "d".
class ListTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filled before the tables are added, so they start with rows to show.
        workingCopy.insert(QStringLiteral("subjects"), QStringList {"a", "b", "c", "d"});
        workingCopy.insert(QStringLiteral("other"), QStringList {"x"});
        workingCopy.insert(QStringLiteral("people"), QVariantList {person("Ann", ""), person("Bob", "ed.")});
        table = tables.addTable(textList("subjects", "VL_DRAG_SUBJECT_TYPE"), &window);
        other = tables.addTable(textList("other", "VL_DRAG_OTHER_TYPE"), &window);
        people = tables.addTable(roleList(), &window);
        // No layout manages the window, so the tables are placed by hand, one below the other
        // without overlap.
        table->setGeometry(0, 0, 300, 120);
        other->setGeometry(0, 130, 300, 60);
        people->setGeometry(0, 200, 300, 60);
        window.resize(300, 270);
        window.show();
        // Cell editors and painting need a window that is really on screen. A failed assertion in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The drag source is static and would otherwise still point at a table of this fixture after
    // the fixture is destroyed.
    void TearDown() override { VLPrivateDrag::setSource(nullptr); }

    // Reads the working copy and not the model, so an edit that only reached the view would be
    // noticed.
    QStringList list(const QString &key = QStringLiteral("subjects")) const
    {
        return workingCopy.value(key).toStringList();
    }
    // A payload under the subjects' type, as a drop would carry it, from the subjects table.
    static QMimeData *payload(const QVariantMap &entries)
    {
        // The caller owns the result. The entries are taken as given, which lets a test build
        // payloads that a real drag would not carry.
        auto *data = new QMimeData;
        data->setData(VLPrivateDrag::mimeTypeForDragType(QStringLiteral("VL_DRAG_SUBJECT_TYPE")),
            VLPropertyList::toData(entries, VLPropertyList::Format::Xml));
        return data;
    }

    // Declared before the tables that work on it, since members are constructed in this order and
    // destroyed in reverse: the window goes first, then the tables, then the map.
    QVariantMap workingCopy;
    // Read through the lambda at each question, so a test can withdraw the permission halfway.
    bool editable = true;
    int dirty = 0;
    VLEditorListTables tables {workingCopy, [this] { return editable; }, [this] { ++dirty; }};
    QWidget window;
    VLStandardGradientTableView *table = nullptr;
    VLStandardGradientTableView *other = nullptr;
    VLStandardGradientTableView *people = nullptr;
};

} // namespace

// The target row is counted before the dragged row is taken out. Row 0 dropped above row 3
// therefore ends at index 2: a, b, c, d becomes b, c, a, d. A target equal to the row count, 4
// here, means the end of the list, and a drop on the row's own index changes nothing and is
// refused.
TEST_F(ListTables, ADraggedRowLandsDirectlyAboveTheRowItWasDroppedOn)
{
    struct Case
    {
        const char *name;
        int from;
        int above;
        bool taken;
        QStringList order;
    };
    const Case cases[] = {
        {"row 0 above row 3", 0, 3, true, {"b", "c", "a", "d"}},
        {"row 3 above row 0", 3, 0, true, {"d", "a", "b", "c"}},
        {"row 1 to the end", 1, 4, true, {"a", "c", "d", "b"}},
        {"a row on its own index", 2, 2, false, {"a", "b", "c", "d"}},
    };
    for (const Case &c : cases) {
        // Each case starts from the same order. The map is changed behind the model's back, so
        // reloadData() must follow before a row is moved.
        workingCopy.insert(QStringLiteral("subjects"), QStringList {"a", "b", "c", "d"});
        tables.reloadData();
        dirty = 0;
        EXPECT_EQ(RowDrags::moveRow(table, c.from, c.above), c.taken) << c.name;
        EXPECT_EQ(list(), c.order) << c.name;
        // The model has to show the new order as well as the map.
        EXPECT_EQ(table->model()->index(0, 0).data().toString(), c.order.first()) << c.name;
        // A taken move reports exactly one change, and a refused one reports none.
        EXPECT_EQ(dirty, c.taken ? 1 : 0) << c.name;
    }
}

// Each case spoils one aspect of a drag and expects the same outcome: the drop is refused, the
// list keeps its order and no change is reported.
TEST_F(ListTables, DropsFromElsewhereOrWithABadPayloadAreRefused)
{
    const QString rootKey = QStringLiteral("VL_ROOT_KEY");
    const QString dragKey = QStringLiteral("VL_DRAG_KEY");
    const QString type = QStringLiteral("VL_DRAG_SUBJECT_TYPE");
    // Another window's table of the same type.
    VLEditorListTables otherTables {workingCopy, [] { return true; }, [] {}};
    QWidget otherWindow;
    // It shares the working copy, the outlet name and the drag type with the fixture's table, so
    // only the source widget can tell the two apart.
    VLStandardGradientTableView *sameType = otherTables.addTable(textList("subjects", type), &otherWindow);

    struct Case
    {
        const char *name;
        // A function and not a finished payload, so that each drag begins only when its case runs.
        std::function<QMimeData *()> data;
        QWidget *source;
    };
    const Case cases[] = {
        {"another table of the sheet", [&] { return RowDrags::begin(other, 0).release(); }, other},
        {"another window's table of the type",
            [&] {
                // This payload is valid in itself; the refusal must come from the source set for
                // the case.
                return payload({{rootKey, qlonglong(0)}, {dragKey, type}});
            },
            sameType},
        {"a negative row",
            [&] {
                // The cast to qlonglong makes the row an integer in the property list, so it is
                // the value that is wrong here and not its type.
                return payload({{rootKey, qlonglong(-1)}, {dragKey, type}});
            },
            table},
        {"a row past the end",
            [&] {
                // Rows run from 0 to 3, so 4 is the first row that does not exist, although 4
                // would be a valid place to drop at.
                return payload({{rootKey, qlonglong(4)}, {dragKey, type}});
            },
            table},
        {"a row as text",
            [&] {
                // The text would convert to the existing row 1, so this passes only if the type of
                // the entry is checked too.
                return payload({{rootKey, QStringLiteral("1")}, {dragKey, type}});
            },
            table},
        {"a row as a real",
            [&] {
                // Converting 1.5 to an integer would give an existing row, so a real must be
                // turned down before any conversion.
                return payload({{rootKey, 1.5}, {dragKey, type}});
            },
            table},
        {"an extra entry",
            [&] {
                // Both required entries are right; the additional key alone must make the payload
                // unacceptable.
                return payload({{rootKey, qlonglong(1)}, {dragKey, type}, {QStringLiteral("more"), true}});
            },
            table},
        {"another drag type in the payload",
            [&] {
                // The MIME type still names the subjects' drag type, so the type inside the
                // payload has to be compared as well.
                return payload({{rootKey, qlonglong(1)}, {dragKey, QStringLiteral("VL_DRAG_OTHER_TYPE")}});
            },
            table},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QMimeData> data(c.data());
        ASSERT_NE(data, nullptr) << c.name;
        // Set after the payload is made, so the case's own source is the one in force at the drop.
        VLPrivateDrag::setSource(c.source);
        // Row 3 is a valid target, which leaves the payload or the source as the only reason to
        // refuse.
        EXPECT_FALSE(RowDrags::dropAbove(table, *data, 3)) << c.name;
        // Asked directly, the owner refuses it too.
        EXPECT_FALSE(tables.acceptDrop(table, *data, 3, VLTableDropOperation::Above)) << c.name;
        EXPECT_EQ(list(), QStringList({"a", "b", "c", "d"})) << c.name;
        EXPECT_EQ(dirty, 0) << c.name;
    }
}

// The permission is asked again at the drop, not just when the drag begins: a drag started while
// editing was allowed must still fail once it is withdrawn, and no new drag may start.
TEST_F(ListTables, NothingIsDraggedOrDroppedWhileEditsAreRefused)
{
    const std::unique_ptr<QMimeData> data = RowDrags::begin(table, 0);
    ASSERT_NE(data, nullptr);
    editable = false;
    EXPECT_FALSE(RowDrags::dropAbove(table, *data, 3));
    EXPECT_EQ(RowDrags::begin(table, 1), nullptr);
    EXPECT_EQ(list(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(dirty, 0);
}

// Runs once with the name in column 0 and once behind a row number column, where the editor has to
// open in column 1 and skip the number.
TEST_F(ListTables, AddingToAnEmptyListEditsRowZeroInTheFirstEditableColumn)
{
    for (const int firstEditable : {0, 1}) {
        QVariantMap copy {{QStringLiteral("tracks"), QStringList()}};
        int changes = 0;
        VLEditorListTables own {copy, [] { return true; }, [&changes] { ++changes; }};
        // Closed first: its open cell editor hands its text to the list as it goes.
        QWidget sheet;
        VLStandardGradientTableView *tracks = own.addTable(
            textList(QStringLiteral("tracks"), QStringLiteral("VL_DRAG_TRACK_TYPE"), firstEditable), &sheet);
        sheet.resize(300, 100);
        tracks->resize(300, 100);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // Adds an empty string as the new entry, then selects its row and opens the cell editor on
        // it.
        own.addObject(QString(), tracks);
        EXPECT_EQ(copy.value(QStringLiteral("tracks")).toStringList(), QStringList {QString()});
        EXPECT_EQ(tracks->selectedRow(), 0);
        EXPECT_EQ(tracks->currentIndex(), tracks->model()->index(0, firstEditable));
        EXPECT_NE(tracks->indexWidget(tracks->currentIndex()), nullptr) << "the new row is being edited";
        // Adding the row counts as one change; opening the editor on it adds no second one.
        EXPECT_EQ(changes, 1);
    }
}

// The selection stays at the same index, where the following row has moved up: removing b at 1
// leaves c selected at 1. After the last row is removed nothing has moved up, so nothing is
// selected. Without a selection the call leaves the list and the counter alone.
TEST_F(ListTables, RemovingSelectsTheRowThatMovesUpAndNothingRemovesNothing)
{
    struct Case
    {
        const char *name;
        int selected;
        QStringList left;
        int selectedAfter;
    };
    const Case cases[] = {
        {"the middle", 1, {"a", "c", "d"}, 1},
        {"the last", 3, {"a", "b", "c"}, -1},
        {"no row", -1, {"a", "b", "c", "d"}, -1},
    };
    for (const Case &c : cases) {
        workingCopy.insert(QStringLiteral("subjects"), QStringList {"a", "b", "c", "d"});
        tables.reloadData();
        dirty = 0;
        // The case before may have left a row selected, which would spoil the case without a
        // selection.
        table->clearSelection();
        if (c.selected >= 0)
            table->selectRow(c.selected);
        tables.removeObject(table);
        EXPECT_EQ(list(), c.left) << c.name;
        EXPECT_EQ(table->selectedRow(), c.selectedAfter) << c.name;
        EXPECT_EQ(dirty, c.selected >= 0 ? 1 : 0) << c.name;
    }
}

// popUpUsesHUD() answers with an optional: no value where no pop-up is drawn, true for the HUD
// look and false for the plain one. EXPECT_FALSE on the bare optional therefore asks for no value,
// while a plain pop-up is compared with false explicitly.
TEST_F(ListTables, ThePopUpOfASelectedRowIsHUDExceptWhileEditedOrDragged)
{
    VLEditorListCell *cell = tables.cell(people);
    const QModelIndex role = people->model()->index(1, 1);
    const QModelIndex otherRole = people->model()->index(0, 1);
    EXPECT_FALSE(cell->popUpUsesHUD(role)) << "an unselected row shows text";
    EXPECT_EQ(role.data().toString(), "(ed.)");
    people->selectRow(1);
    // The current cell is put in the name column, so the row is selected while its pop-up cell is
    // not the one being edited.
    people->setCurrentIndex(people->model()->index(1, 0));
    EXPECT_EQ(cell->popUpUsesHUD(role), true);
    EXPECT_FALSE(cell->popUpUsesHUD(otherRole));
    EXPECT_FALSE(cell->popUpUsesHUD(people->model()->index(1, 0))) << "the name column has no pop-up";
    // Grabbing the viewport forces a paint, and lastDrawnHUD() tells what that paint used.
    people->viewport()->grab();
    EXPECT_EQ(cell->lastDrawnHUD(role), true);

    // Renders the row as a drag image. The row is still selected, so the plain look must come from
    // the dragging.
    people->dragImageForRows({1});
    EXPECT_EQ(cell->lastDrawnHUD(role), false) << "a dragged row draws plainly";

    people->setCurrentIndex(role);
    people->edit(role);
    ASSERT_NE(people->indexWidget(role), nullptr);
    EXPECT_EQ(cell->popUpUsesHUD(role), false) << "the cell being edited";
    // The name cell of the same row still has no value, even while its neighbour is being edited.
    EXPECT_EQ(cell->popUpUsesHUD(people->model()->index(1, 0)), std::nullopt);
}

// Blank means nothing but white space. Such text is refused and leaves the entry as it was, while
// text with some content is stored with its outer spaces. The placeholder comes through a role of
// its own and never enters the list.
TEST_F(ListTables, AnEmptyCellOffersItsPlaceholderAndABlankTextIsDropped)
{
    workingCopy.insert(QStringLiteral("subjects"), QStringList {"a", ""});
    tables.reloadData();
    const QModelIndex empty = table->model()->index(1, 0);
    EXPECT_EQ(empty.data(VLEditorListModel::PlaceholderRole).toString(), "<subject>");
    EXPECT_FALSE(table->model()->setData(empty, QStringLiteral("  \t")));
    EXPECT_EQ(list(), QStringList({"a", ""}));
    EXPECT_TRUE(table->model()->setData(empty, QStringLiteral(" History ")));
    EXPECT_EQ(list(), QStringList({"a", " History "})) << "kept as typed";
    EXPECT_EQ(dirty, 1);
    editable = false;
    // Typing into a cell obeys the same permission as dragging, so setData() fails even for good
    // text.
    EXPECT_FALSE(table->model()->setData(empty, QStringLiteral("Art")));
    EXPECT_EQ(list(), QStringList({"a", " History "}));
}

namespace {

// A book whose authors and subjects are set, opened in the sheet.
class BookTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        const QStringList oids = library.window->displayedOids();
        // The cast fails for an item that is not a book, and the assertion below then stops the
        // test early.
        book = dynamic_cast<VLBook *>(library.document->itemForOid(oids.at(row)));
        ASSERT_NE(book, nullptr);
        // Three kinds of role: a code with a localized name, an empty one, and a text that is
        // shown as it stands.
        book->setValue(VLAttributeKey::authorRoleDicts,
            QVariantList {person("Ann Tr", "trans."), person("Bob Plain", ""), person("Cy Free", "Poet")});
        book->setValue(VLAttributeKey::locSubjects, QStringList {"History", "Rome"});
        // Opened after the values are set, so the sheet loads them.
        library.getInfo(row);
        authors = library.sheet()->findChild<VLStandardGradientTableView *>("authorsTableView");
        subjects = library.sheet()->findChild<VLStandardGradientTableView *>("subjectsTableView");
        ASSERT_NE(authors, nullptr);
        ASSERT_NE(subjects, nullptr);
    }
    QString shown(VLTableView *table, int row, int column) const
    {
        return table->model()->index(row, column).data().toString();
    }
    // Chooses the pop-up's entry in the author's row, as a person does in the open pop-up.
    void chooseRole(int row, int entry)
    {
        const QModelIndex index = authors->model()->index(row, 1);
        authors->selectRow(row);
        authors->setCurrentIndex(index);
        authors->edit(index);
        // The editor of the role column is a combo box, present only once edit() has opened it.
        auto *box = qobject_cast<QComboBox *>(authors->indexWidget(index));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(entry);
        // Qt emits activated() only for a choice made by the user, so after setCurrentIndex() the
        // signal is sent by hand.
        Q_EMIT box->activated(entry);
    }
    // Reads the book and not the sheet, so a chosen role appears here only after the sheet has
    // saved.
    QStringList storedRoles() const
    {
        QStringList roles;
        for (const QVariant &author : book->authorRoleDicts())
            roles.append(author.toMap().value(VLAttributeKey::role).toString());
        return roles;
    }

    const int row = 4;
    EditorLibrary library;
    VLBook *book = nullptr;
    VLStandardGradientTableView *authors = nullptr;
    VLStandardGradientTableView *subjects = nullptr;
};

} // namespace

// The sheet shows a role in parentheses under its localized name, and the edit role gives the
// index of the pop-up's entry. Saving turns the index back into a code: entry 2 stores "ill." and
// entry 0 an empty string. "Poet" must survive both saves unchanged.
TEST_F(BookTables, RolesShowTheirNamesAndAreStoredAsCodes)
{
    EXPECT_EQ(shown(authors, 0, 1), QStringLiteral("(%1)").arg(VLLocalizedString("trans.")));
    EXPECT_EQ(shown(authors, 1, 1), "");
    EXPECT_EQ(shown(authors, 2, 1), "(Poet)");
    EXPECT_EQ(authors->model()->index(0, 1).data(Qt::EditRole).toInt(), 3) << "entry 3 is selected";
    chooseRole(1, 2);
    EXPECT_EQ(shown(authors, 1, 1), QStringLiteral("(%1)").arg(VLLocalizedString("ill.")));
    library.save();
    EXPECT_EQ(storedRoles(), QStringList({"trans.", "ill.", "Poet"}));

    // The first save closed the sheet, so it is opened again before the next choice.
    library.getInfo(row);
    chooseRole(0, 0);
    library.save();
    EXPECT_EQ(storedRoles(), QStringList({"", "ill.", "Poet"})) << "entry 0 is the plain author";
}

TEST_F(BookTables, BlankNamesAndSubjectsAreDroppedAndNothingChangesWhileLocked)
{
    EXPECT_FALSE(authors->model()->setData(authors->model()->index(0, 0), QStringLiteral("   ")));
    EXPECT_FALSE(subjects->model()->setData(subjects->model()->index(1, 0), QString()));
    EXPECT_EQ(shown(authors, 0, 0), "Ann Tr");
    EXPECT_EQ(shown(subjects, 1, 0), "Rome");

    // The lock works in the sheet at once, without a save in between.
    library.click(VLAttributeKey::lockedFlag);
    EXPECT_FALSE(authors->model()->setData(authors->model()->index(0, 0), QStringLiteral("New Name")));
    // The pop-up column takes the index of an entry, so 2 would be a valid choice if the book were
    // not locked.
    EXPECT_FALSE(authors->model()->setData(authors->model()->index(0, 1), 2));
    EXPECT_FALSE(RowDrags::moveRow(subjects, 1, 0));
    QPushButton *add = library.button("authorsTableViewAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(shown(authors, 0, 0), "Ann Tr");
    EXPECT_EQ(shown(subjects, 0, 0), "History");
    library.cancel();
}

// Save is not pressed here: the book is read while the sheet is still open, so the new order can
// only have come from the click on Next.
TEST_F(BookTables, AMoveMarksTheBookDirtySoPagingSavesItFirst)
{
    ASSERT_TRUE(RowDrags::moveRow(subjects, 1, 0));
    EXPECT_EQ(shown(subjects, 0, 0), "Rome");
    library.button("nextButton")->click();
    EXPECT_EQ(book->locSubjects(), QStringList({"Rome", "History"}));
    library.cancel();
}

TEST_F(BookTables, SaveTakesTheTextOfACellStillBeingEdited)
{
    library.button("subjectsTableViewAdd")->click();
    // The book has two subjects, so the added row is at index 2 with its editor already open.
    QWidget *editor = subjects->indexWidget(subjects->model()->index(2, 0));
    ASSERT_NE(editor, nullptr);
    // No Return follows, so the text is still only in the cell editor when Save is pressed.
    library.typeText(editor, "Empire");
    library.save();
    EXPECT_EQ(book->locSubjects(), QStringList({"History", "Rome", "Empire"}));
}

// Qt reports the keypad's Enter as a key of its own, which is how the notes tell it from Return.
// The stored text ends without a line break, so Enter saved and typed nothing.
TEST_F(BookTables, KeypadEnterInTheNotesSavesAndReturnBreaksTheLine)
{
    auto *notes = library.field<QPlainTextEdit>(VLAttributeKey::notes);
    ASSERT_NE(notes, nullptr);
    // A widget can take the keyboard focus only in the active window.
    QApplication::setActiveWindow(library.sheet());
    notes->setFocus();
    QTest::keyClicks(notes, "one");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "two");
    EXPECT_TRUE(library.sheet()->isVisible());
    QTest::keyClick(notes, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(library.sheet()->isVisible());
    EXPECT_EQ(book->value(VLAttributeKey::notes).toString(), "one\ntwo");
}

// The match ignores case but not accents: "ar" does not find "Ärzte". In a sorted list that word
// may stand between "arm" and "art", so the search must not stop at the first keyword that fails
// to match.
TEST(EditorKeywords, CompletionOffersEveryKeywordThatBeginsWithTheTypedText)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    VLBookController book(*library.document, nullptr);
    struct Case
    {
        const char *name;
        QStringList keywords;
        QString typed;
        // An empty list means that no keyword matches, no value that there are no keywords to
        // complete from.
        std::optional<QStringList> offered;
    };
    const QStringList art = {"Art", "art history", "Biography"};
    const Case cases[] = {
        {"capitals typed", art, "AR", QStringList {"Art", "art history"}},
        {"lower case typed", art, "bio", QStringList {"Biography"}},
        {"no match", art, "x", QStringList {}},
        {"no keywords at all", {}, "a", std::nullopt},
        {"a keyword sorted between two matches", {"arm", "Ärzte", "art"}, "ar", QStringList {"arm", "art"}},
        {"the accented one itself", {"arm", "Ärzte", "art"}, "är", QStringList {"Ärzte"}},
    };
    for (const Case &c : cases) {
        // One controller serves all cases, so each hands over its own keywords first.
        book.handleCacheDictionary({{QStringLiteral("keywords"), c.keywords}});
        EXPECT_EQ(book.tokenFieldCompletions(c.typed), c.offered) << c.name;
    }
}

TEST(EditorKeywords, TheFieldGrowsByARowAtItsBottomAndShrinksBackToItsBaseHeight)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    VLItem *item = library.document->itemForOid(library.window->displayedOids().at(4));
    library.getInfo(4);
    auto *field = library.sheet()->findChild<VLTokenField *>("keywordsTokenField");
    ASSERT_NE(field, nullptr);
    // The sheet takes its size over a few turns of the event loop after it is shown, later on a busy
    // machine: the field is measured once the sheet and the field stay as they are.
    const auto geometry = [&] { return QPair(library.sheet()->geometry(), field->geometry()); };
    const auto settle = [&] {
        // Ends after five equal measurements in a row, 10 ms apart; a change sets the count back
        // to 0. The limit of 500 turns keeps a sheet that never settles from hanging the test.
        for (int still = 0, turn = 0; still < 5 && turn < 500; ++turn) {
            const auto before = geometry();
            QTest::qWait(10);
            still = geometry() == before ? still + 1 : 0;
        }
    };
    settle();
    const int base = field->height();
    const int top = field->mapTo(library.sheet(), QPoint()).y();
    EXPECT_EQ(field->tokens(), QStringList {"classic"});
    EXPECT_EQ(field->rowCount(), 1);

    QStringList words {"classic"};
    // How many keywords fit in a row depends on font and width, so words are added until a second
    // row appears, with the assertion below as a limit.
    while (field->rowCount() < 2) {
        words.append(QStringLiteral("keyword number %1").arg(words.size()));
        field->entry()->setFocus();
        // The comma ends the keyword and turns it into a token.
        QTest::keyClicks(field->entry(), words.last() + ",");
        QTest::qWait(20);
        ASSERT_LT(words.size(), 40);
    }
    settle();
    EXPECT_GT(field->height(), base);
    // The top edge must stay in place, so the added height goes downwards.
    EXPECT_EQ(field->mapTo(library.sheet(), QPoint()).y(), top);
    EXPECT_EQ(library.sheet()->findChild<VLTokenField *>()->tokens(), words);

    // With nothing typed in the entry, Backspace works on the tokens. The loop runs until none is
    // left, and the empty field must be as high as one row.
    while (!field->tokens().isEmpty())
        QTest::keyClick(field->entry(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(field->height(), base);
    EXPECT_EQ(field->mapTo(library.sheet(), QPoint()).y(), top);
    library.save();
    EXPECT_TRUE(item->keywords().isEmpty());
}
