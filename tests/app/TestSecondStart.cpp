#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLDocumentController.h"
#include "platform/VLPropertyList.h"

namespace {

// Guards only: a start that needs them has failed.
constexpr int generousTimeout = 60000;

// Real starts of the built program, with folders of their own for settings, caches and the
// private runtime folder, so that they meet each other and nothing of the user's.
struct SecondStartTest : testing::Test
{
    QTemporaryDir home;
    LibraryFolder libraries;
    QString runtime = home.filePath(QStringLiteral("runtime"));
    QString configuration = home.filePath(QStringLiteral("config"));
    QProcess first;

    SecondStartTest()
    {
        // The program's private folder is there before it starts, so that it can be watched.
        EXPECT_TRUE(QDir().mkpath(runtime + QStringLiteral("/Vellumo")));
        EXPECT_TRUE(QDir().mkpath(configuration + QStringLiteral("/Vellumo")));
        for (const QString &folder : {runtime, runtime + QStringLiteral("/Vellumo")})
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~SecondStartTest() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(generousTimeout);
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
    // As on a terminal with no graphical session: no platform plugin could start.
    QProcessEnvironment withoutDisplay() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return environment;
    }
    void startProgram(QProcess &process, const QStringList &arguments) const
    {
        startProgram(process, arguments, environment());
    }
    void startProgram(QProcess &process, const QStringList &arguments, const QProcessEnvironment &environment) const
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(VELLUMO_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForStarted(generousTimeout));
    }
    // Runs a start to its end; answers its exit code (-1 when it crashed or did not end).
    int runProgram(const QStringList &arguments, QByteArray *output = nullptr) const
    {
        return runProgram(arguments, environment(), output);
    }
    int runProgram(const QStringList &arguments, const QProcessEnvironment &environment, QByteArray *output) const
    {
        QProcess process;
        startProgram(process, arguments, environment);
        const bool ended = process.waitForFinished(generousTimeout);
        if (output)
            *output = process.readAll();
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Waits, without a fixed delay, until the folder holds what the check looks for.
    static bool waitInFolder(const QString &folder, const std::function<bool()> &check)
    {
        QFileSystemWatcher watcher({folder});
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        while (!check()) {
            if (!changed.wait(generousTimeout))
                return check();
        }
        return true;
    }
    QStringList recentLibraries() const
    {
        // Read from the file each time: the settings layer keeps what it read once.
        const QVariantMap settings
            = VLPropertyList::fromFile(configuration + QStringLiteral("/Vellumo/Vellumo.plist")).toMap();
        return settings.value(VLDocumentController::recentDocumentsKey).toStringList();
    }
    void startFirst()
    {
        startProgram(first, {});
        const QString socket = runtime + QStringLiteral("/Vellumo/instance");
        ASSERT_TRUE(waitInFolder(runtime + QStringLiteral("/Vellumo"), [&] { return QFile::exists(socket); }))
            << first.readAll().toStdString();
    }
};

TEST_F(SecondStartTest, ASecondStartHandsItsLibraryToTheFirstAndEnds)
{
    const QString library = libraries.makeLibrary(QStringLiteral("Books"));
    ASSERT_NO_FATAL_FAILURE(startFirst());

    QByteArray output;
    EXPECT_EQ(runProgram({library}, &output), 0) << output.toStdString();
    EXPECT_TRUE(waitInFolder(configuration + QStringLiteral("/Vellumo"), [&] {
        return recentLibraries().contains(library);
    })) << first.readAll().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStartTest, AskingForTheVersionWhileTheFirstRunsForwardsNothing)
{
    const QString skipped = libraries.makeLibrary(QStringLiteral("Skipped"));
    const QString later = libraries.makeLibrary(QStringLiteral("Later"));
    ASSERT_NO_FATAL_FAILURE(startFirst());

    QByteArray output;
    EXPECT_EQ(runProgram({QStringLiteral("--version"), skipped}, &output), 0);
    EXPECT_TRUE(output.startsWith("Vellumo " VELLUMO_VERSION)) << output.toStdString();
    // Hand-overs are taken in order: once the later one is in, one from the version start would be too.
    EXPECT_EQ(runProgram({later}), 0);
    ASSERT_TRUE(
        waitInFolder(configuration + QStringLiteral("/Vellumo"), [&] { return recentLibraries().contains(later); }));
    EXPECT_FALSE(recentLibraries().contains(skipped));
}

TEST_F(SecondStartTest, HelpAndVersionAnswerWithoutADisplay)
{
    const struct
    {
        const char *option;
        const char *answerStart;
    } cases[] = {
        {"--help", "Usage: "},
        {"-h", "Usage: "},
        {"--version", "Vellumo " VELLUMO_VERSION},
        {"-v", "Vellumo " VELLUMO_VERSION},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.option);
        QByteArray output;
        EXPECT_EQ(runProgram({QString::fromLatin1(test.option)}, withoutDisplay(), &output), 0) << output.toStdString();
        EXPECT_TRUE(output.startsWith(test.answerStart)) << output.toStdString();
    }
}

} // namespace
