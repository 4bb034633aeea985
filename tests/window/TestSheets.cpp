/*
 * Checks the shared sheet registry and the host that runs sheets on a window, using fakes in place
 * of real controllers. A RegisteredFake makes a name available while it is in scope; the host then
 * makes the sheet by that name, opens its dialog, and passes the result to a callback once the
 * fake finishes.
 */
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "window/VLSheetHost.h"

namespace {

TEST(SheetRegistry, MakesOnlyWhatIsRegisteredAndGivesItTheDocument)
{
    VLDocument document;
    QWidget parent;
    VLSheetRegistry &registry = VLSheetRegistry::shared();
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("VLGameController")));
    EXPECT_EQ(registry.make(QStringLiteral("VLGameController"), document, &parent), nullptr);
    {
        // The inner block bounds the registration: sheet is destroyed first, then game, after
        // which the name is unknown again.
        RegisteredFake<FakeGameSheet> game(VLSheetRegistry::gameControllerName);
        EXPECT_TRUE(registry.isRegistered(QStringLiteral("VLGameController")));
        std::unique_ptr<VLSheet> sheet = registry.make(QStringLiteral("VLGameController"), document, &parent);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(game.made->vlDocument, &document);
        EXPECT_EQ(sheet->window()->parentWidget(), &parent);
    }
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("VLGameController")));
}

TEST(SheetRegistry, NamesTheKindsSheetsByItemType)
{
    EXPECT_EQ(VLSheetRegistry::itemControllerName(QStringLiteral("Book")), "VLBookController");
    EXPECT_EQ(VLSheetRegistry::multipleEditControllerName(QStringLiteral("Album")), "VLMultipleAlbumEditController");
}

// The host is built from document and window, so it must stay declared after them; it is then also
// destroyed before them.
class SheetHost : public ::testing::Test
{
protected:
    VLDocument document;
    QWidget window;
    VLSheetHost sheets {document, window};
};

TEST_F(SheetHost, ASheetIsMadeOnceAndRunsWindowModalUntilItFinishes)
{
    RegisteredFake<FakeGameSheet> game(VLSheetRegistry::gameControllerName);
    EXPECT_TRUE(sheets.canMake(VLSheetRegistry::gameControllerName));
    auto *sheet = sheets.sheet<VLGameSheet>(VLSheetRegistry::gameControllerName);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheets.sheet<VLGameSheet>(VLSheetRegistry::gameControllerName), sheet);
    // A registered name asked for as the wrong type gives null, not a miscast pointer.
    EXPECT_EQ(sheets.sheet<VLBatchSheet>(VLSheetRegistry::gameControllerName), nullptr);

    window.show();
    // The second round reopens the same sheet, so finishing must leave it ready to run again.
    for (int answer : {1, 0}) {
        QList<int> results;
        sheets.run(sheet, [&results](int result) { results.append(result); });
        ASSERT_TRUE(game.made->dialog()->isVisible());
        EXPECT_EQ(game.made->dialog()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(game.made->dialog()->parentWidget(), &window);
        // A sheet already up is not opened a second time.
        sheets.run(sheet, [&results](int result) { results.append(-result); });
        // Had the second run's callback been kept, results would gain an entry: -1 beside 1 in the
        // first round, another 0 in the next.
        game.made->finish(answer);
        EXPECT_FALSE(game.made->dialog()->isVisible());
        // Each opening hears of its own ending once.
        EXPECT_EQ(results, QList<int>({answer}));
    }
    EXPECT_EQ(game.log.count(QStringLiteral("setVlDocument")), 1);
}

// A sheet made for one opening lives while its dialog is up and through its completion, and goes
// once the dialog has finished reporting.
TEST_F(SheetHost, ASheetRunOnceIsKeptUntilItsDialogHasFinished)
{
    QStringList log;
    auto made = std::make_unique<FakeBatchSheet>(&window, log);
    FakeBatchSheet *sheet = made.get();
    // Ownership moves to the host below, so a QPointer, which turns null on destruction, is what
    // can still be checked afterwards.
    const QPointer<QDialog> dialog = sheet->dialog();
    window.show();
    QList<int> results;
    ASSERT_TRUE(sheets.runOnce(std::move(made), [&results, sheet](int result) {
        // Still there for the completion to read.
        results.append(result + int(sheet->dialog() != nullptr));
    }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    sheet->finish(1);
    // The finish value 1 plus 1 for a dialog still present gives 2.
    EXPECT_EQ(results, QList<int>({2}));
    // Destruction waits for the event loop, so the dialog outlives finish().
    EXPECT_FALSE(dialog.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());

    // A sheet whose dialog cannot be opened is let go at once.
    auto showing = std::make_unique<FakeBatchSheet>(&window, log);
    const QPointer<QDialog> shown = showing->dialog();
    // An already visible dialog makes runOnce refuse; the host owns the sheet by then, so refusal
    // destroys both.
    shown->show();
    EXPECT_FALSE(sheets.runOnce(std::move(showing)));
    EXPECT_TRUE(shown.isNull());
}

TEST_F(SheetHost, AnUnregisteredSheetIsNotMade)
{
    EXPECT_FALSE(sheets.canMake(VLSheetRegistry::multipleItemAddControllerName));
    EXPECT_EQ(sheets.sheetNamed(VLSheetRegistry::multipleItemAddControllerName), nullptr);
}

} // namespace
