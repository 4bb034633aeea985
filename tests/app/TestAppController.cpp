#include <QDir>
#include <gtest/gtest.h>

#include "app/AppController.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLTemporaryFolder.h"

namespace {

TEST(AppController, LaunchRegistersTransformersAndClearsStaging)
{
    const QString staging = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/left-over")));

    AppController controller;
    controller.applicationDidFinishLaunching();
    EXPECT_NE(VLValueTransformer::valueTransformerForName(QStringLiteral("RatingValueTransformer")), nullptr);
    EXPECT_FALSE(QDir(staging).exists());
}

TEST(AppController, QuitKeepsStagingThatAnotherInstanceUses)
{
    const QString staging = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    VLTemporaryFolder otherInstance(VLTemporaryFolder::shared().path());

    AppController().applicationWillTerminate();
    EXPECT_TRUE(QDir(staging).exists());
}

TEST(AppController, ApplicationFoldersAreNamedVellumo)
{
    EXPECT_EQ(AppController::appPathName(), QStringLiteral("Vellumo"));
}

} // namespace
