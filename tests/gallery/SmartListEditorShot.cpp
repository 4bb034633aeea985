// A picture of the smart-list editor over a sample book library, for a person to look at: a new
// list with one row of each value view (text, a range of prices, a date, a range of ratings and a
// period), filled in as a user would. It compares nothing.
//
//   vellumo_smart_list_shot <folder>
//
// Writes <folder>/smart-list-editor.png and <folder>/smart-list-pop-up.png (the first row's attribute
// pop-up as the screen shows it, magnified); any failure is reported and ends with status 1.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSmartListController.h"
#include "window/VLSmartListEntryController.h"
#include "window/VLSmartListRangeRatingView.h"
#include "window/VLSmartListSingleTextFieldView.h"

namespace {

using GalleryProgram::fail;

// Chooses an item by its untranslated title, as a click in the pop-up does.
void choose(VLPopUpButton *popUp, const char *title)
{
    const int index = popUp->findText(VLLocalizedString(QString::fromLatin1(title)));
    if (index < 0)
        fail(QStringLiteral("the pop-up offers no \"%1\"").arg(QString::fromLatin1(title)));
    popUp->setCurrentIndex(index);
    Q_EMIT popUp->activated(index);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_smart_list_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    const QString fileName = QStringLiteral("smart-list-editor.png");
    GalleryProgram::making(fileName);

    GalleryShell shell;
    VLDocumentController &documents = shell.documents;
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 900, 620));
    VLDocument *document = &window->document();

    window->addSmartList();
    VLSmartListController *sheet = window->smartListController();
    if (!sheet)
        fail(QStringLiteral("Add Smart List opened no sheet"));
    struct Row
    {
        const char *lhs;
        const char *op;
    };
    const Row rows[] = {{"Title", "contains"}, {"Price", "is in the range"}, {"Date Added", "is before"},
        {"Rating", "is in the range"}, {"Date Read", "is in the last"}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        if (i > 0)
            sheet->addEntry(nullptr);
        choose(sheet->entryControllers().at(i)->lhsPopUpButton(), rows[i].lhs);
        choose(sheet->entryControllers().at(i)->operatorPopUpButton(), rows[i].op);
    }
    QTest::keyClicks(sheet->entryControllers().at(0)->rhsSingleTextFieldView()->textField(), QStringLiteral("the"));
    sheet->entryControllers().at(3)->rhsRangeRatingView()->handleFromValue(3);
    sheet->entryControllers().at(3)->rhsRangeRatingView()->handleToValue(5);
    sheet->nameField()->setText(QStringLiteral("Good Reads"));
    QTest::qWait(200);
    GalleryProgram::save(sheet->grab().toImage(), folder, fileName);
    // The first row's attribute pop-up as the screen shows it, magnified, to see its arrows.
    GalleryProgram::save(GalleryProgram::magnifiedOnScreen(sheet->entryControllers().at(0)->lhsPopUpButton(), 6, 4),
        folder, QStringLiteral("smart-list-pop-up.png"));
    sheet->cancel();
    delete window;
    documents.closeDocument(document);
    return 0;
}
