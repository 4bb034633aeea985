#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "import/VLImportFileChooser.h"
#include "import/VLImportSheets.h"
#include "import/VLItemImportController.h"
#include "window/VLSheetRegistry.h"

// A file chooser that answers with the path a test sets, or not at all (a cancelled panel); it
// writes down that it was asked.
class FakeFileChooser : public VLImportFileChooser
{
public:
    struct Answers
    {
        QString path;
        bool cancels = false;
        int asked = 0;
    };

    explicit FakeFileChooser(std::shared_ptr<Answers> answers)
        : m_answers(std::move(answers))
    {
    }

    void chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen) override
    {
        Q_UNUSED(sheet);
        ++m_answers->asked;
        if (!m_answers->cancels)
            chosen(m_answers->path);
    }
    void chooseFolder(QWidget *sheet, std::function<void(const QString &path)> chosen) override
    {
        chooseFile(sheet, std::move(chosen));
    }

private:
    std::shared_ptr<Answers> m_answers;
};

// A library window of a kind with the import wing's sheets registered, whose text sheets ask the
// fake chooser for files, and files written for it in a scratch folder.
class ImportWindow
{
public:
    explicit ImportWindow(const VLDocumentKind &kind = VLDocumentKind::book())
        : library(kind)
    {
        VLImportSheets::registerSheets(VLSheetRegistry::shared());
        VLItemImportController::setFileChooserFactory(
            [answers = answers] { return std::make_unique<FakeFileChooser>(answers); });
        window = library.open();
    }

    ~ImportWindow()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *alert = qobject_cast<QMessageBox *>(top))
                alert->close();
        }
        VLItemImportController::setFileChooserFactory({});
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importConfigurationControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::itemImportControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importV1ControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importPDControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importBKControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::importLMControllerName);
    }

    // A file of the bytes in the scratch folder.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = scratch.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QAction *importAction() const { return VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::Import); }

    // The window's sheet of the class, when it shows.
    QDialog *shownSheet(const QString &className) const
    {
        auto *sheet = window->findChild<QDialog *>(className);
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    // The alert shown over a sheet, if any.
    static QMessageBox *alertOver(QWidget *sheet)
    {
        for (auto *alert : sheet->findChildren<QMessageBox *>()) {
            if (alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    std::shared_ptr<FakeFileChooser::Answers> answers = std::make_shared<FakeFileChooser::Answers>();
    QTemporaryDir scratch;
};
