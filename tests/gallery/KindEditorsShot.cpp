// Pictures of the album, movie and comic editors over sample libraries, for a person to look at:
// each sheet adding a new item, filled in as a user would with its lists, and editing a sample item
// that holds lists. It compares nothing.
//
//   vellumo_kind_editors_shot <folder>
//
// Writes album-editor-adding.png, album-editor-editing.png and the same for "movie" and "comic"
// into <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <functional>

#include "EditorShotSteps.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "editor/VLEditorSheets.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

namespace K = VLAttributeKey;
using EditorShotSteps::addRow;
using EditorShotSteps::openSheet;
using EditorShotSteps::type;

// One row of a role list, as the sample lists hold it under actorRoleDicts, artistRoleDicts and
// characterRoleDicts. Lists of bare names, such as tracks or directors, are plain string lists and
// do not go through here.
QVariantMap person(const char *name, const char *role)
{
    return {{K::name, QString::fromUtf8(name)}, {K::role, QString::fromUtf8(role)}};
}

// Picks an entry of a combo box by its visible text, the box being found by an object name equal
// to the attribute key. A missing box and a missing entry both give index -1 and the same message.
// The lines after the check rely on fail ending the program, since box may be null there.
void choose(QDialog *sheet, const QString &key, const QString &text)
{
    auto *box = sheet->findChild<QComboBox *>(key);
    const int index = box ? box->findText(text) : -1;
    if (index < 0)
        GalleryProgram::fail(QStringLiteral("the sheet offers no \"%1\" for \"%2\"").arg(text, key));
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand for slots that listen to that signal.
    Q_EMIT box->activated(index);
}

// One kind's pictures: what is typed and added to a new item, and the lists of the sample item
// the editing picture shows.
struct KindShot
{
    // Held by reference, so the kind must outlive the shot.
    const VLDocumentKind &kind;
    // Goes into the picture names: "album" gives album-editor-adding.png and
    // album-editor-editing.png.
    const char *name;
    std::function<void(QDialog *)> fillNew;
    // Attribute key to list value; each pair is written to the item as it stands, so a value needs
    // the shape its key expects: strings for tracks, person maps for actorRoleDicts.
    QVariantMap sampleLists;
};

// Takes both pictures of one kind in a window of its own. The adding sheet is rejected before the
// editing sheet opens, and the window and document are gone on return, so the next kind starts
// afresh.
void takePictures(GalleryShell &shell, const KindShot &shot, const QDir &folder)
{
    VLLibraryWindow *window = shell.openSampleWindow(shot.kind, QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();

    const QString adding = QStringLiteral("%1-editor-adding.png").arg(QString::fromLatin1(shot.name));
    GalleryProgram::making(adding);
    QDialog *sheet = openSheet(window, VLMenuTag::AddItem);
    shot.fillNew(sheet);
    // Runs the event loop for a moment so that pending updates from the typing are handled before
    // the grab.
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, adding);
    sheet->reject();

    const QString editing = QStringLiteral("%1-editor-editing.png").arg(QString::fromLatin1(shot.name));
    GalleryProgram::making(editing);
    // value(0) gives an empty string for an empty list, where at(0) would assert; an oid without
    // an item is then caught below.
    VLItem *item = document->itemForOid(window->displayedOids().value(0));
    if (!item)
        GalleryProgram::fail(QStringLiteral("the sample library shows no item"));
    // The lists are set before Get Info opens the sheet, because the picture is taken straight
    // after it opens.
    for (auto list = shot.sampleLists.cbegin(); list != shot.sampleLists.cend(); ++list)
        item->setValue(list.key(), list.value());
    // A widget gets keyboard focus only in the active window, so the window is activated before
    // the table asks for focus.
    QApplication::setActiveWindow(window);
    window->itemsTableView()->setFocus();
    // Must be the row of the item filled above, which was position 0 of the displayed oids;
    // another row would show a sheet without the sample lists.
    window->itemsTableView()->selectRow(0);
    sheet = openSheet(window, VLMenuTag::GetInfo);
    GalleryProgram::save(sheet->grab().toImage(), folder, editing);
    sheet->reject();

    // The window goes first, while the document it shows still exists; the document pointer was
    // taken earlier because the window can no longer be asked for it here.
    delete window;
    shell.documents.closeDocument(document);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    // Fixes number and date formats, so the pictures do not vary with the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_kind_editors_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    VLEditorSheets::registerSheets(VLSheetRegistry::shared());
    // Declared after the application, so it is destroyed before it, as widgets require.
    GalleryShell shell;

    const KindShot shots[] = {
        {VLDocumentKind::album(), "album",
            [](QDialog *sheet) {
                type(sheet, "title", QStringLiteral("Night Songs"));
                type(sheet, "upc", QStringLiteral("012345678905"));
                type(sheet, "label", QStringLiteral("Quiet Records"));
                addRow(sheet, QStringLiteral("artistsTableView"), QStringLiteral("Cy Band"));
                addRow(sheet, QStringLiteral("tracksTableView"), QStringLiteral("Intro"));
                addRow(sheet, QStringLiteral("tracksTableView"), QStringLiteral("Mr. Brown"));
                addRow(sheet, QStringLiteral("tracksTableView"), QStringLiteral("Coda"));
            },
            {{K::artists, QStringList {"Di Voice"}}, {K::tracks, QStringList {"Dawn", "Noon", "Dusk", "Night"}}}},
        {VLDocumentKind::movie(), "movie",
            [](QDialog *sheet) {
                type(sheet, "title", QStringLiteral("Harbour Lights"));
                type(sheet, "upc", QStringLiteral("012345678905"));
                type(sheet, "studio", QStringLiteral("Harbour Films"));
                // "2" is the entry's text, not its index: choose looks for the entry reading "2",
                // wherever it stands in the box.
                choose(sheet, K::regionCode, QStringLiteral("2"));
                addRow(sheet, QStringLiteral("directorsTableView"), QStringLiteral("Cy Director"));
                addRow(sheet, QStringLiteral("actorRolesTableView"), QStringLiteral("Ann Example"),
                    QStringLiteral("Mary"));
                addRow(sheet, QStringLiteral("actorRolesTableView"), QStringLiteral("Bo Sample"),
                    QStringLiteral("Harbour Master"));
            },
            {{K::directors, QStringList {"Di Rector"}},
                {K::actorRoleDicts, QVariantList {person("Ann Example", "Mary"), person("Bo Sample", "Keeper")}}}},
        {VLDocumentKind::comic(), "comic",
            [](QDialog *sheet) {
                type(sheet, "title", QStringLiteral("Harbour Comics"));
                type(sheet, "gcdn", QStringLiteral("12345"));
                type(sheet, "publisher", QStringLiteral("Harbour Press"));
                choose(sheet, K::grade, QStringLiteral("VF+"));
                addRow(sheet, QStringLiteral("storiesTableView"), QStringLiteral("Night Watch"));
                addRow(sheet, QStringLiteral("artistsTableView"), QStringLiteral("Ann Ink"), QStringLiteral("Inker"));
                addRow(sheet, QStringLiteral("charactersTableView"), QStringLiteral("The Keeper"),
                    QStringLiteral("Hero"));
            },
            {{K::stories, QStringList {"Low Tide", "High Water"}},
                {K::artistRoleDicts, QVariantList {person("Ann Ink", "Inker"), person("Bo Pen", "Writer")}},
                {K::characterRoleDicts, QVariantList {person("The Keeper", "Hero")}}}},
    };
    for (const KindShot &shot : shots)
        takePictures(shell, shot, folder);
    return 0;
}
