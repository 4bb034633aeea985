#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLPackageSaveDialog.h"

namespace {

// The real save step, answered as a person answers it: a name typed in the library's folder.
TEST(PackageSaveDialog, ForcesTheExtensionAndTakesAnExistingPackageByItsName)
{
    LibraryFolder libraries;
    libraries.makeLibrary(QStringLiteral("Films"), VLDocumentKind::movie());
    QWidget window;
    window.show();
    const struct
    {
        const char *typed;
        bool accepted;
        const char *answer;
    } cases[] = {
        {"Shows", true, "Shows.vlmovielib"},
        {"Shows.vlmovielib", true, "Shows.vlmovielib"},
        // The package is chosen, not opened as a folder.
        {"Films", true, "Films.vlmovielib"},
        {"Shows", false, ""},
    };
    for (const auto &[typed, accepted, answer] : cases) {
        QString answered = QStringLiteral("(none)");
        VLPackageSaveDialog().begin(
            &window, QStringLiteral("vlmovielib"), [&](const QString &path) { answered = path; });
        auto *dialog = window.findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr) << typed;
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->setDirectory(libraries.path());
        dialog->selectFile(QString::fromUtf8(typed));
        // As the Save and Cancel buttons do.
        QDialog *asDialog = dialog;
        if (accepted)
            asDialog->accept();
        else
            asDialog->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered != QStringLiteral("(none)"); })) << typed;
        const QString expected = *answer ? libraries.path() + QLatin1Char('/') + QString::fromUtf8(answer) : QString();
        EXPECT_EQ(answered, expected) << typed;
        delete dialog;
    }
}

} // namespace
