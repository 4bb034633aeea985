/*
 * Gives window tests a complete program around a sample library, plus helpers that act on it as a
 * user would. Construction sets the process-wide state (locale, first settings, fetchers, smart
 * list clock) and fills the package; open() then loads it and shows the window. The lookups by oid
 * or name need open() to have succeeded, since they use the document or window it stores.
 * Destruction deletes the window and resets clock and locale for the next test.
 */
#pragma once

#include <QApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "../document/LibraryPackage.h"
#include "SampleLibrary.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryWindow.h"

// A sample library of one kind (SampleLibrary.h) in a package, whose smart list expired two days
// before the fixed clock's day, opened as the program opens it.
class WindowLibrary
{
    // Declared first, so the folder exists before defaults takes its path and is removed only
    // after defaults is gone.
    QTemporaryDir m_defaultsFolder;

public:
    static QDateTime fixedNow() { return QDateTime(QDate(2024, 5, 5), QTime(9, 0)); }

    explicit WindowLibrary(const VLDocumentKind &kind = VLDocumentKind::book())
        : package(kind)
        , defaults(m_defaultsFolder.path())
    {
        // Fixes how numbers and dates are written, whatever the machine's own settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The first run's settings, the statistics line's among them.
        AppController::initialize(VLUserDefaults::standardUserDefaults());
        VLFetcherFamilies::registerAll();
        // The smart lists' clock and the date given to the sample come from the same fixed moment:
        // 5 May 2024 less two days is 3 May, so the expiry never depends on the day of the run.
        VLSmartList::setClock(&WindowLibrary::fixedNow);
        package.change(
            [&kind](VLManagedObjectContext &context) { SampleLibrary::fill(context, kind, fixedNow().addDays(-2)); });
    }

    ~WindowLibrary()
    {
        // The window was given references to the document and both controllers, so it must go
        // before the members are destroyed. Deleting null is harmless when open() was not called
        // or failed.
        delete window;
        VLSmartList::setClock(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Opens the library as the program does and gives it its window, shown and active.
    VLLibraryWindow *open()
    {
        QString error;
        document = documents.openDocument(package.path(), &error);
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // here and null tells the caller to stop.
        EXPECT_NE(document, nullptr) << error.toStdString();
        if (!document)
            return nullptr;
        window = new VLLibraryWindow(*document, documents, controller);
        // The destructor deletes the window; if closing deleted it too, that would be a second
        // delete.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Widgets report keyboard focus only in the active window, which the focus checks rely on.
        QApplication::setActiveWindow(window);
        return window;
    }

    QString title(const QString &oid) const
    {
        VLItem *item = document->itemForOid(oid);
        // An unknown oid gives an empty title.
        return item ? item->value(QStringLiteral("title")).toString() : QString();
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const QString &oid : window->displayedOids())
            titles.append(title(oid));
        return titles;
    }
    VLList *list(const QString &name) const
    {
        // The first list of that name wins; null means there is none.
        for (VLList *list : document->itemLists()) {
            if (list->value(VLList::nameKey).toString() == name)
                return list;
        }
        return nullptr;
    }

    LibraryPackage package;
    VLUserDefaults defaults;
    // Order matters from here on: each controller is built from the members above it and destroyed
    // before them.
    VLDocumentController documents {defaults};
    AppController controller {defaults, documents};
    VLDocument *document = nullptr;
    VLLibraryWindow *window = nullptr;
};

// The place of a column's header in the table's header, for clicks.
inline QPoint headerPoint(VLColoredRowTableView *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    // The middle of the section, in viewport coordinates, so scrolling is allowed for: a section
    // at 120 that is 80 wide gives x = 160.
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
}

inline void clickHeader(VLColoredRowTableView *table, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The header is a scroll area, so its viewport is what receives the mouse.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, modifiers, headerPoint(table, column));
}

// A link dropped on the sidebar's library row, as a browser drops it; answers whether it was taken.
inline bool dropLinkOnSidebar(VLLibraryWindow *window, const QUrl &link)
{
    QMimeData data;
    data.setUrls({link});
    auto *sidebar = static_cast<QTableView *>(window->itemListsTableView());
    // Lets pending layout work finish before the row's position is read.
    QCoreApplication::processEvents();
    const QPoint point(10, sidebar->rowViewportPosition(0) + sidebar->rowHeight(0) / 2);
    // Enter, move and drop are sent in the order of a real drag. sendEvent returns only after
    // delivery, so the local data outlives its use.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &drop);
    return drop.isAccepted();
}
