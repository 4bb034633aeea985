// Pictures of the "My Libraries" window listing libraries of two kinds, and of a library's preview,
// for a person to look at beside the widget gallery. It compares nothing.
//
//   vellumo_library_manager_shot <folder>
//
// Writes <folder>/library-manager-books.png, library-manager-comics.png and library-preview.png;
// any failure is reported and ends with status 1.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "GalleryProgram.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryFinder.h"
#include "app/VLLibraryManagerController.h"
#include "app/VLLibraryPreviewWindow.h"
#include "app/VLLibraryRegistry.h"
#include "app/VLWorkspace.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLLibraryModel.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLStandardGradientTableView.h"

namespace {

// An upper limit only: the waits that use it return as soon as their condition holds.
constexpr int timeoutMilliseconds = 10000;

using GalleryProgram::fail;

// Revealing is not pictured.
class NoWorkspace : public VLWorkspace
{
public:
    void revealPath(const QString &) override { }
};

// Makes an empty library and returns its path. The package is a folder named from the library
// name, a dot and the kind's extension. The store is created only once the folder exists, as the
// || stops at a failed mkpath; a folder that is already there counts as success.
QString makeLibrary(const QDir &folder, const QString &name, const VLDocumentKind &kind)
{
    const QString package = folder.filePath(name + QLatin1Char('.') + kind.packageExtension);
    QString error;
    if (!QDir().mkpath(package)
        || !VLLibraryModel::createEmptyStore(QDir(package).filePath(VLDocument::dataFileName), &error))
        fail(QStringLiteral("cannot make a library: %1").arg(error));
    return package;
}

// Writes four plain covers of 80 by 120 pixels, cover0.png to cover3.png, into the package's
// images folder.
void addCovers(const QString &package)
{
    const QDir images(QDir(package).filePath(VLDocument::imagesFolderName));
    // The result is not looked at here; without the folder the first save below fails and ends the
    // program.
    QDir().mkpath(images.path());
    const QList<QColor> colors {QColor(180, 60, 50), QColor(60, 110, 170), QColor(220, 170, 60), QColor(90, 140, 80)};
    for (qsizetype index = 0; index < colors.size(); ++index) {
        QImage cover(80, 120, QImage::Format_RGB32);
        cover.fill(colors.at(index));
        if (!cover.save(images.filePath(QStringLiteral("cover%1.png").arg(index))))
            fail(QStringLiteral("cannot write a cover"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_library_manager_shot");
    const QDir output = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryProgram::making(QStringLiteral("library-manager-books.png"));
    // Holds the settings and all the sample libraries, so the user's own are left alone. It is
    // declared before everything that uses it and so destroyed last, removing the folder when main
    // returns.
    QTemporaryDir scratch;
    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    const QDir home(scratch.filePath(QStringLiteral("home")));
    // Also creates the home folder above it. Libraries go both into home and two levels below it,
    // while the search is given home alone as its root.
    QDir().mkpath(home.filePath(QStringLiteral("Documents/Collections")));
    const QDir collections(home.filePath(QStringLiteral("Documents/Collections")));
    const QString novels = makeLibrary(collections, QStringLiteral("Novels and Short Stories"), VLDocumentKind::book());
    makeLibrary(home, QStringLiteral("Cookery"), VLDocumentKind::book());
    // A very long name, to show how the list draws one beside short names.
    makeLibrary(collections, QStringLiteral("Reference Books Kept in the Study on the Second Shelf from the Top"),
        VLDocumentKind::book());
    makeLibrary(collections, QStringLiteral("Newspaper Strips"), VLDocumentKind::comic());
    makeLibrary(home, QStringLiteral("Graphic Novels"), VLDocumentKind::comic());
    addCovers(novels);
    // Recorded in the shared defaults before the document controller, the finder and the manager
    // are built on them.
    VLLibraryRegistry(defaults).noteLibraryUsed(novels);

    VLDocumentController documents(defaults);
    auto finder = std::make_unique<VLLibraryFinder>(defaults);
    finder->setSearchRoots({home.path()});
    // Ownership of the finder moves to the manager below, so a plain pointer is kept for the spy.
    VLLibraryFinder *query = finder.get();
    VLLibraryManagerController manager(defaults, documents, std::move(finder), std::make_unique<NoWorkspace>());
    // Listens before showPanel, so that a search ending while the window is still being exposed is
    // counted.
    QSignalSpy finished(query, &VLLibraryQuery::gatheringFinished);
    manager.resize(440, 400);
    manager.move(40, 40);
    manager.showPanel();
    if (!QTest::qWaitForWindowExposed(&manager, timeoutMilliseconds))
        fail(QStringLiteral("the library manager was not shown"));
    // wait only notices a signal emitted after it is called. If the search has already ended,
    // waiting would run out the full 10 seconds and report a failure, so the spy's record is
    // checked first.
    if (finished.isEmpty() && !finished.wait(timeoutMilliseconds))
        fail(QStringLiteral("the search did not end"));

    // No segment is clicked for this picture: it shows the one the panel opens with. Focus comes
    // before the grab because a selected row can be drawn differently without it.
    manager.tableView()->setFocus();
    manager.tableView()->selectRow(0);
    QTest::qWait(100);
    GalleryProgram::save(manager.grab().toImage(), output, QStringLiteral("library-manager-books.png"));

    GalleryProgram::making(QStringLiteral("library-manager-comics.png"));
    QTest::mouseClick(manager.segmentButton(3), Qt::LeftButton);
    manager.tableView()->setFocus();
    // Two comic libraries were made, so row 1 is the second of them.
    manager.tableView()->selectRow(1);
    QTest::qWait(100);
    GalleryProgram::save(manager.grab().toImage(), output, QStringLiteral("library-manager-comics.png"));

    GalleryProgram::making(QStringLiteral("library-preview.png"));
    // A window of its own that is given the library path directly and does not go through the
    // manager. It shows the novels because that is the one library given covers.
    VLLibraryPreviewWindow preview;
    preview.showLibrary(novels, VLDocumentKind::book());
    if (!QTest::qWaitForWindowExposed(&preview, timeoutMilliseconds))
        fail(QStringLiteral("the preview was not shown"));
    GalleryProgram::save(preview.grab().toImage(), output, QStringLiteral("library-preview.png"));
    return 0;
}
