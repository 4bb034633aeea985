// Pictures of the multiple-edit sheet of each kind over its sample library, for a person to look
// at: each sheet opened by Get Info on two items that share a genre, a rating, a keyword and, where
// the kind has them, names in its list tables. It compares nothing.
//
//   vellumo_multiple_edit_shot <folder>
//
// Writes multiple-edit-book.png, -album, -movie and -comic into <folder>; any failure is reported
// and ends with status 1.

#include <QApplication>
#include <QDialog>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "batch/VLMultipleEditKind.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

using GalleryProgram::fail;
namespace K = VLAttributeKey;

// What the two items share, and a name each has alone, in every list table of the kind.
void fillPair(VLItem &first, VLItem &second, const VLMultipleEditKind &kind)
{
    for (VLItem *item : {&first, &second}) {
        item->setValue(K::genre, QStringLiteral("Classics"));
        item->setValue(K::rating, 4);
        item->setValue(K::format, QStringLiteral("Hardcover"));
        item->setValue(K::ownedFlag, true);
        item->setKeywords({QStringLiteral("favourite"), QStringLiteral("shelf A")});
    }
    first.setValue(K::location, QStringLiteral("Study"));
    for (const VLMultipleEditKind::Table &table : kind.tables) {
        first.setValue(table.key, QStringList {QStringLiteral("Mary Ann Evans"), QStringLiteral("Charles Dickens")});
        second.setValue(table.key, QStringList {QStringLiteral("Charles Dickens")});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_multiple_edit_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    const QList<const VLDocumentKind *> kinds
        = {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()};
    for (qsizetype index = 0; index < kinds.size(); ++index) {
        const VLDocumentKind &kind = *kinds.at(index);
        const QString picture = QStringLiteral("multiple-edit-%1.png").arg(kind.itemType.toLower());
        GalleryProgram::making(picture);
        VLLibraryWindow *window = shell.openSampleWindow(kind, QRect(0, 0, 1100, 760));
        VLDocument *document = &window->document();
        const QStringList oids = window->displayedOids();
        if (oids.size() < 2)
            fail(QStringLiteral("the sample library has fewer than two items"));
        fillPair(
            *document->itemForOid(oids.at(0)), *document->itemForOid(oids.at(4)), *VLMultipleEditKind::all().at(index));
        document->updateMainCaches();

        VLColoredRowTableView *items = window->itemsTableView();
        items->setFocus();
        items->clearSelection();
        for (const int row : {0, 4})
            items->selectionModel()->select(
                items->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::GetInfo))->trigger();
        auto *sheet = window->findChild<QDialog *>(VLSheetRegistry::multipleEditControllerName(kind.itemType));
        if (!sheet || !sheet->isVisible())
            fail(QStringLiteral("Get Info opened no multiple-edit sheet"));
        QCoreApplication::processEvents();
        GalleryProgram::save(sheet->grab().toImage(), folder, picture);
        sheet->reject();
        QCoreApplication::processEvents();
        delete window;
        shell.documents.closeDocument(document);
    }
    return 0;
}
