#pragma once

#include <QDialog>
#include <QLabel>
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
};

} // namespace OtherProgramFixtures
