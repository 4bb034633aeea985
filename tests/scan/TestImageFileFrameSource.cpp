/*
 * Checks a frame source that plays image files, either one file or the images of a folder, by
 * writing small single-colour pictures to a temporary folder and recording the colours that come
 * out. The frame callback appends under a mutex while the test polls the same list until enough
 * frames have arrived.
 */
#include "scan/camera/VLImageFileFrameSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>

namespace {

class ImageFileFrameSource : public ::testing::Test
{
protected:
    QString writeFrame(const QString &name, QColor colour)
    {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(colour);
        const QString path = m_folder.filePath(name);
        // The suffix of the name selects the format. PNG is lossless, so the colour read back
        // equals the one written.
        EXPECT_TRUE(frame.save(path));
        return path;
    }

    // Plays the path until some frames came, and answers their colours.
    QList<QColor> play(const QString &path, qsizetype count)
    {
        // No pause between frames, so several rounds of the loop pass quickly.
        VLImageFileFrameSource source(path, std::chrono::milliseconds(0));
        EXPECT_TRUE(source.start(
            [this](const QImage &frame) {
                // The callback may run on another thread than the one waiting below.
                const std::lock_guard lock(m_mutex);
                m_colours.append(frame.pixelColor(0, 0));
            },
            nullptr));
        EXPECT_TRUE(QTest::qWaitFor([&] { return colours().size() >= count; }));
        source.stop();
        // More frames than asked for may have come before the stop, and fewer if the wait ran out.
        // The minimum keeps first() within the list in that case.
        return colours().first(std::min(count, colours().size()));
    }

    QList<QColor> colours() const
    {
        // The copy is made under the lock, so callers can use it without holding the mutex.
        const std::lock_guard lock(m_mutex);
        return m_colours;
    }

    QTemporaryDir m_folder;
    mutable std::mutex m_mutex;
    QList<QColor> m_colours;
};

} // namespace

TEST_F(ImageFileFrameSource, PlaysAFolderInNameOrderInALoop)
{
    // Written in the opposite order to their names, so playing by creation order would show. Five
    // frames cover two full rounds and the start of a third; the text file must not take a turn.
    writeFrame(QStringLiteral("b.png"), Qt::blue);
    writeFrame(QStringLiteral("a.png"), Qt::red);
    QFile notes(m_folder.filePath(QStringLiteral("c.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a frame");
    notes.close();
    const QColor red(Qt::red), blue(Qt::blue);
    EXPECT_EQ(play(m_folder.path(), 5), QList<QColor>({red, blue, red, blue, red}));
}

TEST_F(ImageFileFrameSource, PlaysOneFileOverAndOver)
{
    const QString path = writeFrame(QStringLiteral("still.png"), Qt::green);
    const QColor green(Qt::green);
    EXPECT_EQ(play(path, 3), QList<QColor>({green, green, green}));
}

TEST_F(ImageFileFrameSource, RefusesToStartWithoutAReadableFrame)
{
    // Two ways to have no frame: a file that does not exist, and a folder that exists but is
    // empty.
    for (const QString &path : {m_folder.filePath(QStringLiteral("missing.png")), m_folder.path()}) {
        VLImageFileFrameSource source(path);
        EXPECT_FALSE(source.start([](const QImage &) {}, nullptr)) << qPrintable(path);
        EXPECT_TRUE(source.errorString().contains(path)) << qPrintable(source.errorString());
    }
}
