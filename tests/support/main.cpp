#include <QApplication>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char **argv)
{
    // A suite run by hand behaves as under CTest: no display, no user settings.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    VLTest::isolateUserFiles();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VellumoTests"));
    VLTest::keepRequestsOnThisMachine();
    return RUN_ALL_TESTS();
}
