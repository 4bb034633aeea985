// Pictures of the import sheets over a sample book library, for a person to look at, in the light
// and the dark look: the chooser as File > Import opens it, the delimited-text sheet with a
// small book file loaded and its columns mapped (a list column with its delimiter, a date column
// with its format), and the sheets of the other programs' catalogues, each with a small catalogue
// counted. It compares nothing.
//
//   vellumo_import_shot <folder>
//
// Writes import-chooser-<look>.png, import-text-sheet-<look>.png, import-bk-sheet-<look>.png and
// import-pd-sheet-<look>.png into <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include "ForcedLook.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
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
#include "widgets/VLStandardTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

using GalleryProgram::fail;
using VLTest::ForcedLook;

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
    void chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen) override
    {
        Q_UNUSED(sheet);
        chosen(m_path);
    }

private:
    QString m_path;
};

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
    QDir().mkpath(QFileInfo(path).path());
    VLSqliteDatabase store;
    if (!store.open(path) || !store.execute(QStringLiteral("CREATE TABLE %1 (Z_PK INTEGER PRIMARY KEY)").arg(table)))
        fail(QStringLiteral("cannot make the store %1").arg(path));
    for (int row = 0; row < rows; ++row)
        store.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
}

// The other programs' catalogues of books in a data folder of the scratch folder, which the import
// searches instead of the user's own.
void writeCatalogues(const QTemporaryDir &scratch)
{
    const QString data = scratch.filePath(QStringLiteral("data"));
    const auto folderOf = [&data](const QVariantMap &source) {
        return QDir(data).filePath(source.value(QStringLiteral("folderName")).toString());
    };
    const QVariantMap bk = VLImportSourceLocations::source(QStringLiteral("BK"));
    writeStore(
        QDir(folderOf(bk)).filePath(bk.value(QStringLiteral("storeName")).toString()), QStringLiteral("ZBOOK"), 42);
    writeStore(
        QDir(folderOf(VLImportSourceLocations::pdKind(QStringLiteral("Book"))))
            .filePath(
                VLImportSourceLocations::source(QStringLiteral("PD")).value(QStringLiteral("storeName")).toString()),
        QStringLiteral("ZENTRY"), 17);
    const QString layer = scratch.filePath(QStringLiteral("folders.json"));
    writeFile(layer,
        QJsonDocument(QJsonObject {{QStringLiteral("dataFolders"), QJsonArray {data}},
                          {QStringLiteral("preferencesFolder"), scratch.filePath(QStringLiteral("none"))}})
            .toJson());
    qputenv(VLImportSourceLocations::environmentVariable, QFile::encodeName(layer));
}

QDialog *shownSheet(VLLibraryWindow *window, const QString &className)
{
    auto *sheet = window->findChild<QDialog *>(className);
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("%1 did not open").arg(className));
    return sheet;
}

void shoot(VLLibraryWindow *window, const QDir &folder, ForcedLook::Look look)
{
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
    sheet->findChild<QPushButton *>(QStringLiteral("filePathButton"))->click();
    auto *table = sheet->findChild<VLStandardTableView *>(QStringLiteral("importTable"));
    auto *model = table ? qobject_cast<VLImportMappingModel *>(table->model()) : nullptr;
    if (!model || model->rowCount() != 6)
        fail(QStringLiteral("the file did not load into the mapping table"));
    using Column = VLImportMappingModel::Column;
    model->setData(model->index(1, Column::ValueColumn), QStringLiteral(";"), Qt::EditRole);
    model->setData(model->index(3, Column::ValueColumn), 1, Qt::EditRole);
    table->clearSelection();
    QApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), folder, sheetPicture);
    sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();

    const struct
    {
        const char *picture;
        QString className;
        void (VLLibraryWindow::*open)();
    } catalogueSheets[] = {
        {"import-bk-sheet-%1.png", VLSheetRegistry::importBKControllerName, &VLLibraryWindow::importItemsFromBK},
        {"import-pd-sheet-%1.png", VLSheetRegistry::importPDControllerName, &VLLibraryWindow::importItemsFromPD},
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
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_import_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    VLImportSheets::registerSheets(VLSheetRegistry::shared());
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("books.csv"));
    QFile written(file);
    if (!written.open(QIODevice::WriteOnly) || written.write(bookFile) != bookFile.size())
        fail(QStringLiteral("cannot write the book file"));
    written.close();
    VLItemImportController::setFileChooserFactory([file] { return std::make_unique<ShotFileChooser>(file); });
    writeCatalogues(scratch);

    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1000, 700));
    VLDocument *document = &window->document();
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark})
        shoot(window, folder, look);

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
