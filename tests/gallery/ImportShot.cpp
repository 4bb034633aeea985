// Pictures of the import sheets over a sample book library, for a person to look at, in the light
// and the dark look: the chooser as File > Import opens it, the delimited-text sheet with a
// small book file loaded and its columns mapped (a list column with its delimiter, a date column
// with its format), the first version's sheet with a library file of that version dropped on it,
// and the sheets of the other programs' catalogues, each with a small catalogue counted. It
// compares nothing.
//
//   vellumo_import_shot <folder>
//
// Writes import-chooser-<look>.png, import-text-sheet-<look>.png (and -chosen-row-<look>.png, with
// a row chosen), import-v1-sheet-<look>.png,
// import-bk-sheet-<look>.png, import-pd-sheet-<look>.png and import-lm-sheet-<look>.png into
// <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ForcedLook.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "KeyedArchiveWriter.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "import/VLImportFileChooser.h"
#include "import/VLImportMappingModel.h"
#include "import/VLImportSheets.h"
#include "import/VLImportSourceLocations.h"
#include "import/VLItemImportController.h"
#include "platform/store/VLSqliteDatabase.h"
#include "widgets/VLAcceptFileDragView.h"
#include "widgets/VLStandardTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

using GalleryProgram::fail;
using VLTest::ForcedLook;

// The header names six columns, and shoot() expects one mapping row for each. The cells exercise
// the sheet: "Ann Lee;Bo Park" needs a list delimiter, 31/12/2020 can only be read day first, the
// quoted note holds a comma that must not split it, and the second book's note is empty.
const QByteArray bookFile = "Title,Authors,Year,Date Read,Price,Notes\n"
                            "Harbour Tales,Ann Lee;Bo Park,1999,31/12/2020,12.50,\"Signed, first edition\"\n"
                            "The Quiet Shore,Cy Dunn,2004,02/03/2021,9.99,\n";

// The open panel's answer: the file written for the picture.
class ShotFileChooser : public VLImportFileChooser
{
public:
    explicit ShotFileChooser(QString path)
        : m_path(std::move(path))
    {
    }
    // The answer comes before this returns, with no panel and no event loop, so shoot() can look
    // at the loaded table straight after clicking the file button.
    void chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen) override
    {
        Q_UNUSED(sheet);
        chosen(m_path);
    }

private:
    QString m_path;
};

// The folders above the file are made first, because opening a QFile for writing does not create
// them. A short write counts as a failure too, so a picture is not taken over half a file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

// A store of a few rows in one table, enough to be counted.
void writeStore(const QString &path, const QString &table, int rows)
{
    // SQLite creates a missing database file but not a missing folder, so the folder has to come
    // first.
    QDir().mkpath(QFileInfo(path).path());
    VLSqliteDatabase store;
    // The table's name is put into the statement's text because SQL cannot bind a name as a
    // parameter. Callers must therefore pass a plain identifier.
    if (!store.open(path) || !store.execute(QStringLiteral("CREATE TABLE %1 (Z_PK INTEGER PRIMARY KEY)").arg(table)))
        fail(QStringLiteral("cannot make the store %1").arg(path));
    // Each insert gives no values, and SQLite numbers the integer primary key itself: 42 rows in
    // an empty table get the keys 1 to 42.
    for (int row = 0; row < rows; ++row)
        store.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
}

// The other programs' catalogues of books in a data folder of the scratch folder, which the import
// searches instead of the user's own.
void writeCatalogues(const QTemporaryDir &scratch)
{
    const QString data = scratch.filePath(QStringLiteral("data"));
    // Takes a source's description and gives its folder below the scratch data folder. The names
    // come from VLImportSourceLocations, so the files lie where those descriptions say and no name
    // is repeated here.
    const auto folderOf = [&data](const QVariantMap &source) {
        return QDir(data).filePath(source.value(QStringLiteral("folderName")).toString());
    };
    const QVariantMap bk = VLImportSourceLocations::source(QStringLiteral("BK"));
    writeStore(
        QDir(folderOf(bk)).filePath(bk.value(QStringLiteral("storeName")).toString()), QStringLiteral("ZBOOK"), 42);
    // Here the folder and the store's name come from two descriptions: the folder from the kind
    // "Book", the store's name from the source as a whole. The counts differ between the
    // catalogues (42, 17 and 9), so a picture showing the wrong catalogue's count can be told
    // apart.
    writeStore(
        QDir(folderOf(VLImportSourceLocations::pdKind(QStringLiteral("Book"))))
            .filePath(
                VLImportSourceLocations::source(QStringLiteral("PD")).value(QStringLiteral("storeName")).toString()),
        QStringLiteral("ZENTRY"), 17);
    // Nine empty elements with the titles "Book 1" to "Book 9", joined without separators and
    // wrapped in the library and items elements when the file is written below.
    QByteArray books;
    for (int book = 1; book <= 9; ++book)
        books += QStringLiteral("<book title=\"Book %1\"/>").arg(book).toUtf8();
    writeFile(QDir(data).filePath(VLImportSourceLocations::value(QStringLiteral("LM"), QStringLiteral("exportFolderName"))
                                  + u'/' + VLImportSourceLocations::value(QStringLiteral("LM"), QStringLiteral("exportName"))),
        "<?xml version=\"1.0\"?><library><items>" + books + "</items></library>");
    // This small JSON file redirects the search: the data folder made above is the single entry of
    // its list, and the preferences folder is a path in the scratch folder that nothing here
    // creates.
    const QString layer = scratch.filePath(QStringLiteral("folders.json"));
    writeFile(layer,
        QJsonDocument(QJsonObject {{QStringLiteral("dataFolders"), QJsonArray {data}},
                          {QStringLiteral("preferencesFolder"), scratch.filePath(QStringLiteral("none"))}})
            .toJson());
    // The environment holds bytes, so the path goes through QFile::encodeName. This must be set
    // before an import sheet looks for catalogues, which is why main() calls this function before
    // it opens the window.
    qputenv(VLImportSourceLocations::environmentVariable, QFile::encodeName(layer));
}

// Finds a sheet by its object name anywhere below the window and stops the program if it is absent
// or hidden. It does not wait: whatever opens the sheet must have shown it by the time this is
// called. A closed sheet that still exists counts as not open.
QDialog *shownSheet(VLLibraryWindow *window, const QString &className)
{
    auto *sheet = window->findChild<QDialog *>(className);
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("%1 did not open").arg(className));
    return sheet;
}

// A library of the first version: three books and a list.
QByteArray firstVersionLibrary()
{
    // The books and their identifiers are kept in two lists of the same order, and both go to the
    // writer, so an entry added to one needs its partner in the other.
    KeyedArchiveWriter writer;
    QList<KeyedArchiveWriter::Ref> books;
    const QStringList titles {"Harbour Tales", "The Quiet Shore", "Salt and Stone"};
    QStringList oids;
    for (const QString &title : titles) {
        // The number is the list's size before the append, so the identifiers are old-0, old-1 and
        // old-2. The list "Summer" takes the first two, and "Salt and Stone" stays outside it.
        oids.append(QStringLiteral("old-%1").arg(oids.size()));
        books.append(writer.book({{"VellOidKey", oids.last()}, {"VellTitleKey", title}}));
    }
    return writer.archive(writer.library(books, oids, {writer.list(QStringLiteral("Summer"), oids.first(2))}));
}

// Drops the file on the sheet's drop area, as a file manager would.
void dropFile(QDialog *sheet, const QString &path)
{
    auto *area = sheet->findChild<VLAcceptFileDragView *>(QStringLiteral("dropArea"));
    if (!area)
        fail(QStringLiteral("the first version's sheet has no drop area"));
    // The events keep only a pointer to this data, so it has to outlive both of them; on the stack
    // of this function it does.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF centre(area->width() / 2.0, area->height() / 2.0);
    // Qt wants a drag to be accepted on entering a widget before it delivers the drop there, so
    // the enter event must go first. sendEvent() delivers at once, without the event loop.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    // Delivery was direct, so the event already carries the sheet's answer here. Without this
    // check a refused file would give a picture of an empty sheet.
    if (!drop.isAccepted())
        fail(QStringLiteral("the drop area did not take the library file"));
}

// Goes through the chooser as a user would: opens it from the menu, picks the first version's row,
// confirms, drops the library on the sheet that appears, takes the picture and cancels. It relies
// on the caller's forced look and on no other sheet being open.
void shootFirstVersionSheet(
    VLLibraryWindow *window, const QDir &folder, const QString &lookName, const QString &library)
{
    const QString picture = QStringLiteral("import-v1-sheet-%1.png").arg(lookName);
    GalleryProgram::making(picture);
    VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::Import)->trigger();
    QDialog *chooser = shownSheet(window, VLSheetRegistry::importConfigurationControllerName);
    QRadioButton *row = nullptr;
    // The row is known by its visible text alone, so a changed label in the chooser ends the
    // program at the check below rather than choosing another row.
    for (QRadioButton *candidate : chooser->findChildren<QRadioButton *>()) {
        if (candidate->text() == QLatin1String("Vellumo v.1"))
            row = candidate;
    }
    if (!row || !row->isEnabled())
        fail(QStringLiteral("the chooser offers no first-version row"));
    row->click();
    chooser->findChild<QPushButton *>(QStringLiteral("importButton"))->click();
    QDialog *sheet = shownSheet(window, VLSheetRegistry::importV1ControllerName);
    dropFile(sheet, library);
    // Lets updates that the drop has posted take effect, so that they are in the picture.
    QApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), folder, picture);
    sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
}

// Takes all the pictures of one look. Each sheet is closed before the next is opened, because they
// share one window and shownSheet() finds them by name.
void shoot(VLLibraryWindow *window, const QDir &folder, ForcedLook::Look look, const QString &library)
{
    // Must be a named object: it lives until the function returns and so covers the pictures taken
    // by shootFirstVersionSheet() as well. A temporary would be gone after this line.
    const ForcedLook forced(look);
    const QString lookName = QLatin1String(ForcedLook::name(look));

    const QString chooserPicture = QStringLiteral("import-chooser-%1.png").arg(lookName);
    GalleryProgram::making(chooserPicture);
    VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::Import)->trigger();
    QDialog *chooser = shownSheet(window, VLSheetRegistry::importConfigurationControllerName);
    QApplication::processEvents();
    GalleryProgram::save(chooser->grab().toImage(), folder, chooserPicture);
    // Select with the first row, "Text file", opens the delimited-text sheet.
    chooser->findChild<QPushButton *>(QStringLiteral("importButton"))->click();

    const QString sheetPicture = QStringLiteral("import-text-sheet-%1.png").arg(lookName);
    GalleryProgram::making(sheetPicture);
    QDialog *sheet = shownSheet(window, VLSheetRegistry::itemImportControllerName);
    // The click asks the chooser set in main(), which answers at once with books.csv, so the table
    // can be checked on the next lines.
    sheet->findChild<QPushButton *>(QStringLiteral("filePathButton"))->click();
    auto *table = sheet->findChild<VLStandardTableView *>(QStringLiteral("importTable"));
    auto *model = table ? qobject_cast<VLImportMappingModel *>(table->model()) : nullptr;
    // One row for each column of bookFile, counted from 0: Title, Authors, Year, Date Read, Price,
    // Notes. The row numbers used below depend on this order.
    if (!model || model->rowCount() != 6)
        fail(QStringLiteral("the file did not load into the mapping table"));
    using Column = VLImportMappingModel::Column;
    // Row 1 is Authors; with this delimiter "Ann Lee;Bo Park" is two names.
    model->setData(model->index(1, Column::ValueColumn), QStringLiteral(";"), Qt::EditRole);
    // Row 3 is Date Read, whose format is given as a number and not as text.
    model->setData(model->index(3, Column::ValueColumn), 1, Qt::EditRole);
    // This picture shows the table with no row chosen; the next one shows the difference.
    table->clearSelection();
    QApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), folder, sheetPicture);

    // A chosen row with an option and a value, the table in use, as a click leaves it.
    const QString chosenPicture = QStringLiteral("import-text-sheet-chosen-row-%1.png").arg(lookName);
    GalleryProgram::making(chosenPicture);
    table->setFocus();
    table->selectRow(1);
    // Runs the event loop for a moment, so that the change of focus and selection is drawn before
    // the picture is taken.
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, chosenPicture);
    sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();

    shootFirstVersionSheet(window, folder, lookName, library);
    // These three sheets differ only in picture name, object name and the window's method that
    // opens them, so one loop serves them. They are opened directly, without the chooser. A
    // further catalogue needs a line here and its files in writeCatalogues().
    const struct
    {
        const char *picture;
        QString className;
        void (VLLibraryWindow::*open)();
    } catalogueSheets[] = {
        {"import-bk-sheet-%1.png", VLSheetRegistry::importBKControllerName, &VLLibraryWindow::importItemsFromBK},
        {"import-pd-sheet-%1.png", VLSheetRegistry::importPDControllerName, &VLLibraryWindow::importItemsFromPD},
        {"import-lm-sheet-%1.png", VLSheetRegistry::importLMControllerName, &VLLibraryWindow::importItemsFromLM},
    };
    for (const auto &catalogue : catalogueSheets) {
        const QString picture = QString::fromLatin1(catalogue.picture).arg(lookName);
        GalleryProgram::making(picture);
        (window->*catalogue.open)();
        QDialog *catalogueSheet = shownSheet(window, catalogue.className);
        QApplication::processEvents();
        GalleryProgram::save(catalogueSheet->grab().toImage(), folder, picture);
        catalogueSheet->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    // A fixed locale keeps the default formats of dates and numbers the same on each machine,
    // whatever the user's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_import_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    // The sheets are registered before the window exists, so that they are there when the menu
    // asks for them.
    VLImportSheets::registerSheets(VLSheetRegistry::shared());
    // Holds every file the sheets read. The folder is deleted with this object, so it has to live
    // until the last picture is taken.
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("books.csv"));
    QFile written(file);
    if (!written.open(QIODevice::WriteOnly) || written.write(bookFile) != bookFile.size())
        fail(QStringLiteral("cannot write the book file"));
    // Closing writes out what QFile still buffers; the sheet reads the file through its path and
    // would otherwise find it incomplete.
    written.close();
    // The path is captured by value and a new chooser is made on each call, since the sheet is
    // opened once for each look.
    VLItemImportController::setFileChooserFactory([file] { return std::make_unique<ShotFileChooser>(file); });
    const QString library = scratch.filePath(QStringLiteral("Old Books.vell"));
    QFile oldLibrary(library);
    const QByteArray oldBytes = firstVersionLibrary();
    if (!oldLibrary.open(QIODevice::WriteOnly) || oldLibrary.write(oldBytes) != oldBytes.size())
        fail(QStringLiteral("cannot write the first version's library"));
    oldLibrary.close();
    writeCatalogues(scratch);

    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1000, 700));
    // Taken now because the window is deleted first at the end, and the document can no longer be
    // reached through it then.
    VLDocument *document = &window->document();
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark})
        shoot(window, folder, look, library);

    // The window shows the document, so it goes before the document is closed.
    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
