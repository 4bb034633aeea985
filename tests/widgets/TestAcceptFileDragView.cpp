/*
 * Checks which dragged data VLAcceptFileDragView takes and what becomes of a drop. The fixture
 * fills a temporary folder with files whose names differ in one respect each, and files() turns
 * names into the URL data of a drag. The first two tests ask the static acceptedPath() directly;
 * the other two send real enter and drop events to a view inside a window, once with a window that
 * takes files and once with a plain one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include "widgets/VLAcceptFileDragView.h"
#include "widgets/VLAcceptFileDragViewDelegate.h"

namespace {

// Tests only pass this window to the view as its parent, and the dropped path still arrives here;
// nothing else registers it as the delegate.
class ImportWindow : public QWidget, public VLAcceptFileDragViewDelegate
{
public:
    bool handleDraggedInFile(const QString &path) override
    {
        received.append(path);
        return true;
    }
    QStringList received;
};

class Files : public ::testing::Test
{
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on the
    // folder's contents.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"library.vell", "other.vell", "shout.VELL", "longer.vellx"})
            touch(QString::fromLatin1(name));
        // A folder with the right ending shows that the name alone is not enough.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.vell")));
        // Created and removed again, so that its path is well formed but leads to nothing.
        touch(QStringLiteral("gone.vell"));
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("gone.vell"))));
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Opening for writing creates an empty file, which the QFile closes on leaving. The function
    // must return void because ASSERT_TRUE returns without a value.
    void touch(const QString &name)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<QMimeData> files(const QStringList &names) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &name : names)
            urls.append(QUrl::fromLocalFile(path(name)));
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir folder;
};

TEST_F(Files, TakesOneExistingLibraryFileOnly)
{
    struct Case
    {
        QStringList names;
        bool accepted;
    };
    // The ending is compared with its case and to its end, so "shout.VELL" and "longer.vellx" are
    // refused. Two good files are refused together, as is an empty list.
    const Case cases[] = {
        {{"library.vell"}, true},
        {{"library.vell", "other.vell"}, false},
        {{"folder.vell"}, false},
        {{"shout.VELL"}, false},
        {{"longer.vellx"}, false},
        {{"gone.vell"}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QMimeData> data = files(c.names);
        const std::optional<QString> accepted = VLAcceptFileDragView::acceptedPath(data.get());
        EXPECT_EQ(accepted.has_value(), c.accepted) << c.names.join(QLatin1Char(',')).toStdString();
        // The second condition keeps an unexpected refusal from dereferencing an empty optional;
        // the expectation above has reported it already.
        if (c.accepted && accepted) {
            EXPECT_EQ(*accepted, path(c.names.first()));
        }
    }
}

TEST_F(Files, TakesAFileUrlGivenAsText)
{
    struct Case
    {
        QString text;
        bool accepted;
    };
    // Text counts only as a file URL. One line end after it is tolerated, while a bare path to the
    // same existing file is refused.
    const Case cases[] = {
        {QUrl::fromLocalFile(path(QStringLiteral("library.vell"))).toString(), true},
        {QUrl::fromLocalFile(path(QStringLiteral("library.vell"))).toString() + QLatin1Char('\n'), true},
        {path(QStringLiteral("library.vell")), false},
        {QStringLiteral("http://example.com/library.vell"), false},
        {QStringLiteral("some words"), false},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setText(c.text);
        EXPECT_EQ(VLAcceptFileDragView::acceptedPath(&data).has_value(), c.accepted) << c.text.toStdString();
    }
}

struct DropOutcome
{
    bool entered = false;
    Qt::DropAction enterAction = Qt::IgnoreAction;
    bool dropped = false;
};

// The drop is sent even when the enter event was refused, so that the view's two answers are
// tested independently of each other.
DropOutcome drag(VLAcceptFileDragView &view, const QMimeData &data)
{
    DropOutcome outcome;
    const QPoint inside(5, 5);
    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    outcome.entered = enter.isAccepted();
    outcome.enterAction = enter.dropAction();
    QDropEvent drop(QPointF(inside), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

TEST_F(Files, HandsTheDroppedPathToTheWindow)
{
    ImportWindow window;
    auto *view = new VLAcceptFileDragView(&window);
    EXPECT_TRUE(view->acceptDrops());
    // The temporary data lives until the end of this full expression, and so through both events.
    const DropOutcome good = drag(*view, *files({QStringLiteral("library.vell")}));
    EXPECT_TRUE(good.entered);
    EXPECT_EQ(good.enterAction, Qt::CopyAction);
    EXPECT_TRUE(good.dropped);
    EXPECT_EQ(window.received, QStringList {path(QStringLiteral("library.vell"))});

    // The size stays at 1 from the first drop, which shows that the refused file never reached the
    // window.
    const DropOutcome refused = drag(*view, *files({QStringLiteral("shout.VELL")}));
    EXPECT_FALSE(refused.entered);
    EXPECT_FALSE(refused.dropped);
    EXPECT_EQ(window.received.size(), 1);
}

TEST_F(Files, AWindowThatDoesNotAnswerShowsTheCopyCursorButTheDropFails)
{
    // A plain widget has no handler for files. Entering depends on the dragged data and still
    // succeeds; the drop needs the window's answer and fails.
    QWidget window;
    auto *view = new VLAcceptFileDragView(&window);
    const DropOutcome outcome = drag(*view, *files({QStringLiteral("library.vell")}));
    EXPECT_TRUE(outcome.entered);
    EXPECT_EQ(outcome.enterAction, Qt::CopyAction);
    EXPECT_FALSE(outcome.dropped);
}

} // namespace
