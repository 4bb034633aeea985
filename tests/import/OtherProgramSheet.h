#pragma once

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "ImportWindow.h"
#include "OtherProgramFixtures.h"

namespace OtherProgramFixtures {

// A library window of a kind with catalogues of the other programs in its searched folders.
class OtherProgramSheet : public ::testing::Test
{
protected:
    SearchedFolders folders;
    std::unique_ptr<ImportWindow> shown;
    QDialog *sheet = nullptr;

    void openWindow(const VLDocumentKind &kind) { shown = std::make_unique<ImportWindow>(kind); }
    // The sheet of the class, opened by its command of the library window.
    QDialog *openSheet(const QString &className)
    {
        if (className == VLSheetRegistry::importBKControllerName)
            shown->window->importItemsFromBK();
        else if (className == VLSheetRegistry::importLMControllerName)
            shown->window->importItemsFromLM();
        else
            shown->window->importItemsFromPD();
        sheet = shown->shownSheet(className);
        return sheet;
    }
    QString countShown() const { return sheet->findChild<QLabel *>("itemCountField")->text(); }
    QString countOf(qint64 count) const { return shown->library.document->itemDescriptionStringForCount(count); }
    void press(const char *button) { sheet->findChild<QPushButton *>(button)->click(); }
    VLItem *shownItem(int row) const
    {
        return shown->library.document->itemForOid(shown->window->displayedOids().value(row));
    }
    qsizetype itemCount() const { return shown->library.document->mainList()->itemOids().size(); }
    // Import is refused with an alert whose text holds `reason`; the sheet stays, nothing lands
    // and the library is not marked edited.
    void expectImportRefused(const char *reason)
    {
        VLDocument *document = shown->library.document;
        const QStringList oids = document->mainList()->itemOids();
        press("importButton");
        QMessageBox *alert = ImportWindow::alertOver(sheet);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->informativeText().contains(QLatin1String(reason))) << alert->informativeText().toStdString();
        alert->close();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(document->mainList()->itemOids(), oids);
        EXPECT_FALSE(document->isDocumentEdited());
    }
};

} // namespace OtherProgramFixtures
