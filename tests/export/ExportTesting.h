#pragma once

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "LibraryPackage.h"
#include "SampleLibrary.h"
#include "TestSupport.h"
#include "export/VLExportConfigurationController.h"
#include "export/VLExportFormatController.h"
#include "export/VLExportSheets.h"
#include "widgets/VLTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLListPickerController.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace ExportTesting {

// The export wing registered for one test, and gone again after it.
class RegisteredExport
{
public:
    RegisteredExport() { VLExportSheets::registerSheets(VLSheetRegistry::shared()); }
    ~RegisteredExport()
    {
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::exportConfigurationControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::iPodExportControllerName);
    }
    RegisteredExport(const RegisteredExport &) = delete;
    RegisteredExport &operator=(const RegisteredExport &) = delete;
};

// The window's export sheet, made on first use.
inline VLExportConfigurationController *exportSheet(VLLibraryWindow &window)
{
    return window.sheets().sheet<VLExportConfigurationController>(VLSheetRegistry::exportConfigurationControllerName);
}

// Chooses the path in the window's open save panel and ends it, as typing the name and Save do.
inline void savePanelChooses(VLLibraryWindow &window, const QString &path, int result = QDialog::Accepted)
{
    QFileDialog *panel = window.savePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    panel->selectFile(path);
    static_cast<QDialog *>(panel)->done(result);
}

// Sets the sheet's list picker to the one list of the library, ticked as a person ticks it.
inline void chooseOnlyList(VLExportConfigurationController &sheet, const VLDocument &document, VLList *list)
{
    VLListPickerController *picker = sheet.listPickerController();
    picker->selectedListsButton()->click();
    picker->selectNoLists();
    auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
    const int row = int(document.itemLists().indexOf(list));
    rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(Qt::Checked);
}

// The sample library of the kind (SampleLibrary.h) in the package, opened without a window.
inline std::unique_ptr<VLDocument> openSample(LibraryPackage &package, const VLDocumentKind &kind)
{
    package.change([&kind](VLManagedObjectContext &context) {
        SampleLibrary::fill(context, kind, QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    });
    return package.open();
}

// The two books the bibliography files are written from: the first with a publisher, a place, a
// day and an ISBN, the second with two authors, a series and an edition.
inline std::pair<VLItem *, VLItem *> insertBibliographyBooks(VLManagedObjectContext &context)
{
    auto *first = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
    first->setValue("title", QStringLiteral("Café on the Fjord"));
    first->setValue("authorRoleDicts", VLTest::authorsNamed({"Åsa Brekke"}));
    first->setValue("publisher", QStringLiteral("North & Sons"));
    first->setValue("placePublished", QStringLiteral("Tromsø"));
    first->setValue("datePublished", QDateTime(QDate(1999, 5, 1), QTime(12, 0)));
    first->setValue("isbn", QStringLiteral("9780000000002"));
    auto *second = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
    second->setValue("title", QStringLiteral("Winter Notes"));
    second->setValue("authorRoleDicts", VLTest::authorsNamed({"Bea Lund", "Carl Holm"}));
    second->setValue("series", QStringLiteral("Field Guides"));
    second->setValue("editionNumber", QStringLiteral("2nd edition"));
    return {first, second};
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ExportTesting

namespace ExportTesting {

// A kind made by a test under a class name the program leaves unregistered: an options view of
// the given height (none for 0), and a count of its resets.
class FakeKind : public VLExportFormatController
{
public:
    FakeKind(VLDocument &document, int viewHeight, int &resets)
        : VLExportFormatController(document)
        , m_resets(resets)
    {
        if (viewHeight > 0) {
            auto *view = new QWidget;
            view->setFixedSize(240, viewHeight);
            setView(view);
        }
    }
    QString title() const override { return QStringLiteral("Fake"); }
    QString selectorString() const override { return QStringLiteral("exportCoverImages"); }
    void reset() override { ++m_resets; }

private:
    int &m_resets;
};

class RegisteredFakeKind
{
public:
    RegisteredFakeKind(const QString &className, int viewHeight)
        : m_className(className)
    {
        VLExportFormatController::registerKind(
            className, [this, viewHeight](VLDocument &document) -> std::unique_ptr<VLExportFormatController> {
                return std::make_unique<FakeKind>(document, viewHeight, resets);
            });
    }
    ~RegisteredFakeKind() { VLExportFormatController::unregisterKind(m_className); }
    RegisteredFakeKind(const RegisteredFakeKind &) = delete;
    RegisteredFakeKind &operator=(const RegisteredFakeKind &) = delete;

    int resets = 0;

private:
    QString m_className;
};

} // namespace ExportTesting
