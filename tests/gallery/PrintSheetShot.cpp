// Pictures of the print sheet over a sample book library, for a person to look at: the sheet with
// Labels shown for every book (a letter sheet of thirty, titles, starting at the third label), the
// sheet opened again after that, with no options shown, the first sheet of labels as it prints,
// and the first page of a list and of single items of every kind as Print makes them, read back
// from the PDF by pdftoppm. It compares nothing.
//
//   vellumo_print_shot <folder>
//
// Writes print/print-sheet-labels.png, print/print-sheet-reopened.png, print/labels-page.png,
// print/list-page.png and print/single-<kind>-page.png into <folder>; any failure is reported and
// ends with status 1.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// Prints the shown items of the window through the print sheet with the choice, into a PDF whose
// first page pdftoppm turns into the picture.
void printFirstPage(VLLibraryWindow *window, int choice, const QDir &folder, const QString &name)
{
    GalleryProgram::making(name);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        fail(QStringLiteral("pdftoppm is missing (Debian package poppler-utils)"));
    QTemporaryDir scratch;
    const QString pdf = scratch.filePath(QStringLiteral("print.pdf"));
    window->setShowsPrintPanel(false);
    window->printer().setOutputFormat(QPrinter::PdfFormat);
    window->printer().setOutputFileName(pdf);
    window->printer().setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
    window->printItems(0);
    auto *sheet
        = window->sheets().sheet<VLPrintConfigurationController>(VLSheetRegistry::printConfigurationControllerName);
    if (!sheet || !sheet->window()->isVisible())
        fail(QStringLiteral("Print opened no print sheet"));
    sheet->choiceButton(choice)->click();
    if (choice == VLPrintSheet::ListWithColumns) {
        QTest::keyClicks(sheet->headerStringTextField(), QStringLiteral("Living room, second shelf"));
        sheet->shouldPrintDateButton()->setChecked(true);
    }
    sheet->printButton()->click();
    const QString base = scratch.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(pdftoppm,
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        fail(QStringLiteral("pdftoppm could not read the printed PDF"));
    const QImage page(base + QStringLiteral(".png"));
    if (page.isNull())
        fail(QStringLiteral("pdftoppm wrote no picture"));
    GalleryProgram::save(page, folder, name);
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

    // Opened again, the sheet is as wide as its choices need, whatever options it showed last.
    const QString reopenedName = QStringLiteral("print-sheet-reopened.png");
    GalleryProgram::making(reopenedName);
    window->printItems(0);
    if (!sheet->window()->isVisible())
        fail(QStringLiteral("Print did not open the print sheet again"));
    QCoreApplication::processEvents();
    GalleryProgram::save(sheet->window()->grab().toImage(), folder, reopenedName);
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

    printFirstPage(window, VLPrintSheet::ListWithColumns, folder, QStringLiteral("list-page.png"));
    printFirstPage(window, VLPrintSheet::OneItemPerPage, folder, QStringLiteral("single-book-page.png"));
    delete window;
    shell.documents.closeDocument(document);

    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        if (kind == &VLDocumentKind::book())
            continue;
        VLLibraryWindow *kindWindow = shell.openSampleWindow(*kind, QRect(0, 0, 1100, 760));
        VLDocument *kindDocument = &kindWindow->document();
        printFirstPage(kindWindow, VLPrintSheet::OneItemPerPage, folder,
            QStringLiteral("single-%1-page.png").arg(kindDocument->itemType().toLower()));
        delete kindWindow;
        shell.documents.closeDocument(kindDocument);
    }
    return 0;
}
