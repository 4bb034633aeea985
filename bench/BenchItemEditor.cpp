// How the book editor's opening and saving grow with the library, next to the same steps in a small
// library measured in the same run.
//
//     bench_item_editor [books]      (default 100000; the small library has 1,000)
//
// Makes two book libraries (titles and genres) and opens each in its window, offscreen, with the
// editor registered as the program registers it. Then, as medians of nine runs each:
//   - add: Add Item… up to the sheet shown;
//   - save new: Save of a typed title up to the new row in the item table;
//   - edit: Get Info on the first book and Save of a new title for it, up to the table shown again.
// The goal: each step in the large library takes at most 1.5 times as long as in the small one.
//
// The benchmark keeps its settings in its own folder and writes the first-run values there itself.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "editor/VLEditorSheets.h"
#include "model/VLItem.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

constexpr int runs = 9;
constexpr int smallLibrary = 1000;

QString makeLibrary(const QString &folder, int books)
{
    std::mt19937 random(20240505);
    int index = 0;
    const auto fillBook = [&](VLItem &book) {
        book.setValue(QStringLiteral("title"), QStringLiteral("Book %1 %2").arg(index++).arg(random() % 100000));
        book.setValue(QStringLiteral("genre"), QStringLiteral("Genre %1").arg(random() % 50));
    };
    QString error;
    const QString package = makeBookPackage(
        QDir(folder).filePath(QStringLiteral("Editor%1.vlbooklib").arg(books)), books, {}, fillBook, &error);
    if (package.isEmpty())
        fail(QStringLiteral("cannot make the library: %1").arg(error));
    return package;
}

struct Times
{
    std::vector<double> add, saveNew, edit;
};

// Runs every step in the library's window and keeps the times.
Times measure(const QString &package, VLUserDefaults &defaults)
{
    VLDocumentController documents(defaults);
    AppController controller(defaults, documents);
    QString error;
    VLDocument *document = documents.openDocument(package, &error);
    if (!document)
        fail(error);
    auto *window = new VLLibraryWindow(*document, documents, controller);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        fail(QStringLiteral("the window was never shown"));
    QApplication::processEvents();
    const auto command = [window](VLMenuTag tag) { VLMainMenu::actionForTag(window->menuBar(), tag)->trigger(); };
    const auto sheet = [window] { return window->findChild<QDialog *>(QStringLiteral("VLBookController")); };
    const auto shown = [] {
        QApplication::processEvents();
        QApplication::processEvents();
    };

    Times times;
    for (int run = 0; run < runs; ++run) {
        times.add.push_back(timed([&] {
            command(VLMenuTag::AddItem);
            shown();
        }));
        if (!sheet() || !sheet()->isVisible())
            fail(QStringLiteral("Add Item… opened no sheet"));
        const QString title = QStringLiteral("New Title %1").arg(run);
        QTest::keyClicks(sheet()->findChild<QLineEdit *>(QStringLiteral("title")), title);
        const qsizetype before = window->displayedOids().size();
        times.saveNew.push_back(timed([&] {
            sheet()->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            shown();
        }));
        if (window->displayedOids().size() != before + 1)
            fail(QStringLiteral("the new book is not shown"));

        // At once, as a click on the window would, rather than when the closed sheet hands it back.
        QApplication::setActiveWindow(window);
        window->itemsTableView()->setFocus();
        window->itemsTableView()->selectRow(0);
        shown();
        times.edit.push_back(timed([&] {
            command(VLMenuTag::GetInfo);
            shown();
            if (!sheet()->isVisible())
                fail(QStringLiteral("Get Info opened no sheet"));
            auto *field = sheet()->findChild<QLineEdit *>(QStringLiteral("title"));
            field->setText(QStringLiteral("Edited %1").arg(run));
            Q_EMIT field->textEdited(field->text());
            sheet()->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            shown();
        }));
    }
    delete window;
    documents.closeDocument(document);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    VLLocalTime::nameSystemZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int books = argc > 1 ? std::max(smallLibrary, std::atoi(argv[1])) : 100000;
    QTemporaryDir folder;
    VLUserDefaults::setStandardFolder(QDir(folder.path()).filePath(QStringLiteral("standard")));
    VLAppDefaults::writeFirstRunValuesIfNeeded(VLUserDefaults::standardUserDefaults());
    VLUserDefaults defaults(folder.filePath(QStringLiteral("defaults")));
    VLEditorSheets::registerSheets(VLSheetRegistry::shared());

    std::printf("making libraries of %d and %d books...\n", smallLibrary, books);
    std::fflush(stdout);
    const QString small = makeLibrary(folder.path(), smallLibrary);
    const QString large = makeLibrary(folder.path(), books);
    const Times smallTimes = measure(small, defaults);
    const Times largeTimes = measure(large, defaults);

    bool met = true;
    const auto report
        = [&](const char *step, const std::vector<double> &smallStep, const std::vector<double> &largeStep) {
              const double baseline = median(smallStep);
              const double measured = median(largeStep);
              const double ratio = measured / std::max(baseline, 0.001);
              met = met && ratio <= 1.5;
              std::printf("%-44s %9.2f ms  (baseline %d books %9.2f ms)  ratio %.2f  (goal <= 1.5)\n", step, measured,
                  smallLibrary, baseline, ratio);
          };
    std::printf("%d books, medians of %d runs:\n", books, runs);
    report("Add Item… to the sheet shown", smallTimes.add, largeTimes.add);
    report("Save to the new row shown", smallTimes.saveNew, largeTimes.saveNew);
    report("Get Info, new title, Save", smallTimes.edit, largeTimes.edit);
    std::printf(met ? "every step within its goal\n" : "a step misses its goal\n");
    return met ? 0 : 1;
}
