#include <QDialog>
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
    EXPECT_EQ(sheets.sheet<VLBatchSheet>(VLSheetRegistry::gameControllerName), nullptr);

    window.show();
    for (int answer : {1, 0}) {
        QList<int> results;
        sheets.run(sheet, [&results](int result) { results.append(result); });
        ASSERT_TRUE(game.made->dialog()->isVisible());
        EXPECT_EQ(game.made->dialog()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(game.made->dialog()->parentWidget(), &window);
        // A sheet already up is not opened a second time.
        sheets.run(sheet, [&results](int result) { results.append(-result); });
        game.made->finish(answer);
        EXPECT_FALSE(game.made->dialog()->isVisible());
        // Each opening hears of its own ending once.
        EXPECT_EQ(results, QList<int>({answer}));
    }
    EXPECT_EQ(game.log.count(QStringLiteral("setVlDocument")), 1);
}

TEST_F(SheetHost, AnUnregisteredSheetIsNotMade)
{
    EXPECT_FALSE(sheets.canMake(VLSheetRegistry::multipleItemAddControllerName));
    EXPECT_EQ(sheets.sheetNamed(VLSheetRegistry::multipleItemAddControllerName), nullptr);
}

} // namespace
