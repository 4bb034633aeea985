// Pictures of the print sheet over a sample book library, for a person to look at: the sheet with
// Labels shown for every book (a letter sheet of thirty, titles, starting at the third label), and
// the first sheet of labels as it prints. It compares nothing.
//
//   vellumo_print_shot <folder>
//
// Writes print/print-sheet-labels.png and print/labels-page.png into <folder>; any failure is
// reported and ends with status 1.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "print/VLLabelItemPrintView.h"
#include "print/VLLabelPageView.h"
#include "print/VLPrintConfigurationController.h"
#include "print/VLPrintSheets.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

using GalleryProgram::fail;

void choose(QComboBox *popUp, const QString &title)
{
    const int index = popUp->findText(title);
    if (index < 0)
        fail(QStringLiteral("the sheet offers no %1").arg(title));
    popUp->setCurrentIndex(index);
    Q_EMIT popUp->activated(index);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_print_shot");
    QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    if (!folder.mkpath(QStringLiteral("print")) || !folder.cd(QStringLiteral("print")))
        fail(QStringLiteral("cannot make the folder print in %1").arg(folder.path()));

    GalleryShell shell;
    VLPrintSheets::registerSheets(VLSheetRegistry::shared());
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();

    const QString labelsName = QStringLiteral("print-sheet-labels.png");
    GalleryProgram::making(labelsName);
    // As the toolbar's Print does it: every shown book.
    window->printItems(0);
    auto *sheet
        = window->sheets().sheet<VLPrintConfigurationController>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet || !sheet->window()->isVisible())
        fail(QStringLiteral("Print opened no print sheet"));
    sheet->choiceButton(VLPrintSheet::Labels)->click();
    choose(sheet->labelTypePopUpButton(), QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet"));
    choose(sheet->labelAttributePopUpButton(), QStringLiteral("Title"));
    VLLabelPageView *preview = sheet->labelPageView();
    QTest::mouseClick(
        preview, Qt::LeftButton, Qt::NoModifier, preview->cellRects(preview->size()).at(2).center().toPoint());
    QCoreApplication::processEvents();
    GalleryProgram::save(sheet->window()->grab().toImage(), folder, labelsName);

    sheet->cancel();

    const QString pageName = QStringLiteral("labels-page.png");
    GalleryProgram::making(pageName);
    QList<VLItem *> items;
    for (const QString &oid : window->displayedOids())
        items.append(document->itemForOid(oid));
    QVariantMap label = sheet->labelTypeDictionary().value(sheet->labelTypePopUpButton()->currentText()).toMap();
    label.insert(QStringLiteral("startIndex"), 2);
    VLLabelItemPrintView view(items, QStringLiteral("title"), label);
    QImage page(view.pageSize().sizePoints(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    view.drawPage(painter, 0);
    painter.end();
    GalleryProgram::save(page, folder, pageName);

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
