#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "FolderExportTesting.h"
#include "export/writers/VLExportFolder.h"

using FolderExportTesting::entries;
using ReplaceStep = VLExportFolder::ReplaceStep;

namespace {

// What a hook throws to stop the program at a step, as a kill would: nothing after it runs, not
// even the export folder's own clean-up, since the test never ends the folder.
struct Killed
{
};

// Every file under the folder with its content, by its path inside it; none when nothing is there.
std::optional<QMap<QString, QByteArray>> contents(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    QMap<QString, QByteArray> files;
    QDirIterator walk(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        QFile read(file);
        files.insert(QDir(path).relativeFilePath(file), read.open(QIODevice::ReadOnly) ? read.readAll() : "?");
    }
    return files;
}

const QMap<QString, QByteArray> oldExport {{"index.html", "old page"}, {"images/1.png", "old picture"}};
const QMap<QString, QByteArray> newExport {{"index.html", "new page"}, {"index2.html", "page 2"},
    {"images/1.png", "new picture"}};

void writeInto(VLExportFolder &folder, const QMap<QString, QByteArray> &files)
{
    ASSERT_TRUE(folder.makeSubfolder(QStringLiteral("images")));
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        ASSERT_TRUE(folder.writeFile(file.key(), file.value()));
}

// A file system without a trash, for every test here.
class ExportFolderReplace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VLExportFolder::setTrash([](const QString &) { return false; });
        destination = parent.filePath(QStringLiteral("Site"));
        VLExportFolder old(destination);
        writeInto(old, oldExport);
        ASSERT_TRUE(old.commit());
    }
    void TearDown() override
    {
        VLExportFolder::setTrash({});
        VLExportFolder::setStepHook({});
        VLExportFolder::setSwapsInOneStep(true);
    }

    // Starts the new export and stops it at the step, or while it writes when there is none; the
    // folder is left as a killed program leaves it.
    void killedExport(std::optional<ReplaceStep> step)
    {
        VLExportFolder::setStepHook([step](ReplaceStep reached) {
            if (reached == step)
                throw Killed();
        });
        auto *folder = new VLExportFolder(destination, VLExportFolder::Existing::Replace);
        writeInto(*folder, newExport);
        if (!step)
            return;
        try {
            folder->commit();
        } catch (const Killed &) {
            return;
        }
        delete folder;
    }

    QTemporaryDir parent;
    QString destination;
};

} // namespace

TEST_F(ExportFolderReplace, AKillAtAnyStepLeavesTheWholeOldOrTheWholeNewExportAndTheNextExportClearsTheRest)
{
    const struct Case
    {
        const char *name;
        bool swapsInOneStep;
        std::optional<ReplaceStep> step;
        // The export the destination holds after the kill, and once the next export starts.
        std::optional<QMap<QString, QByteArray>> afterKill;
        QMap<QString, QByteArray> afterNextStart;
    } cases[] = {
        {"killed while writing", true, std::nullopt, oldExport, oldExport},
        {"swapped, killed before the old one is removed", true, ReplaceStep::NewMovedIn, newExport, newExport},
        {"renamed, killed before the old one is removed", false, ReplaceStep::NewMovedIn, newExport, newExport},
        // The one moment a file system that cannot swap has no destination: the old export is
        // whole under its hidden name, and put back.
        {"renamed, killed between the renames", false, ReplaceStep::OldMovedAside, std::nullopt, oldExport},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        VLExportFolder::setSwapsInOneStep(test.swapsInOneStep);
        killedExport(test.step);
        EXPECT_EQ(contents(destination), test.afterKill);
        EXPECT_GT(entries(parent.path()).size(), 1) << "a killed export leaves something beside it";

        {
            VLExportFolder next(destination, VLExportFolder::Existing::Replace);
            EXPECT_EQ(contents(destination), test.afterNextStart);
            // Only the destination and the next export's own fresh folder.
            EXPECT_EQ(entries(parent.path()).size(), 2) << entries(parent.path()).join(", ").toStdString();
        }
        EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Site")});

        // The old export again, for the next case.
        VLExportFolder::setStepHook({});
        VLExportFolder again(destination, VLExportFolder::Existing::Replace);
        writeInto(again, oldExport);
        ASSERT_TRUE(again.commit()) << again.error().toStdString();
    }
}

TEST_F(ExportFolderReplace, AReplaceWithoutATrashLeavesOnlyTheNewExport)
{
    for (const bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swapped" : "renamed");
        VLExportFolder::setSwapsInOneStep(swaps);
        QList<ReplaceStep> steps;
        VLExportFolder::setStepHook([&](ReplaceStep step) { steps.append(step); });
        {
            VLExportFolder folder(destination, VLExportFolder::Existing::Replace);
            writeInto(folder, newExport);
            EXPECT_TRUE(folder.commit()) << folder.error().toStdString();
        }
        EXPECT_EQ(contents(destination), newExport);
        EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Site")});
        EXPECT_EQ(steps.last(), ReplaceStep::NewMovedIn);

        VLExportFolder::setStepHook({});
        VLExportFolder again(destination, VLExportFolder::Existing::Replace);
        writeInto(again, oldExport);
        ASSERT_TRUE(again.commit());
    }
}

// Hidden folders of killed exports, of this destination's pattern only: another name's, or a name
// of another shape, is the user's or another export's.
TEST_F(ExportFolderReplace, TheNextExportRemovesLeftoversOfItsOwnPatternOnly)
{
    const QStringList leftovers {".Site-a1B2c3", ".Site-replaced-Zz9Yy8"};
    const QStringList kept {".Site-notes", ".Site-a1B2c3d", ".Pages-a1B2c3", "Site-a1B2c3", ".Site-replaced-1"};
    for (const QString &name : leftovers + kept)
        ASSERT_TRUE(QDir(parent.path()).mkpath(name + QStringLiteral("/images")));
    {
        VLExportFolder next(destination, VLExportFolder::Existing::Refuse);
        EXPECT_FALSE(next.isValid());
    }
    QStringList expected = kept;
    expected.append(QStringLiteral("Site"));
    expected.sort();
    EXPECT_EQ(entries(parent.path()), expected);
    EXPECT_EQ(contents(destination), oldExport);
}
