/*
 * Checks that the first start of the program keeps a local socket and that later starts hand it
 * their paths, or ask it to come forward, and then end. A message travels as a four-byte
 * big-endian size followed by a body in which a path is preceded by its own four-byte length. The
 * first answers from its thread's event loop, so a test has to keep that loop running while
 * another thread or a raw socket talks to it. The tests also cover a leftover socket file, two
 * starts at once, malformed and stalled senders, and lists too long for one message.
 */
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app/VLSingleInstance.h"
#include "platform/VLThreadHandOver.h"

namespace {

// Long enough never to decide a test on a loaded machine; a test that waits for it has failed.
constexpr int generousTimeout = 20000;

// Puts the size in front of a body as the first expects it. The body for "/a" is six bytes, a
// length of 2 and the two characters, so its frame begins 00 00 00 06 and is ten bytes long.
QByteArray frameOf(const QByteArray &body)
{
    char size[4];
    qToBigEndian(quint32(body.size()), size);
    // The length is given because the size has zero bytes in it, which would otherwise end the
    // string early.
    return QByteArray(size, 4) + body;
}

struct SingleInstanceTest : testing::Test
{
    // Declared before socketPath, whose initialiser uses it; the folder and what is left in it go
    // away with the test.
    QTemporaryDir folder;
    // A name of this test's own: the user's real socket is never touched.
    QString socketPath = folder.filePath(QStringLiteral("instance"));

    // A later start, made and run on a thread of its own while this thread's loop lets the first
    // answer, as a second program would.
    VLSingleInstance::Role startElsewhere(const QStringList &paths) const
    {
        VLSingleInstance::Role role = VLSingleInstance::Role::Alone;
        QEventLoop loop;
        // Joined rather than waited for through Qt, whose locks the thread checker does not see, so
        // that this thread's reading the role, and freeing the paths, is plainly ordered after the
        // other's use of them.
        std::thread thread([&] {
            {
                // The later instance lives in its own block, so it is destroyed on its thread
                // before the loop is told to end.
                VLSingleInstance later(socketPath);
                later.setTimeout(generousTimeout);
                role = later.start(paths);
            }
            // Handed over to the loop instead of called from here: a quit() that came before
            // exec() had begun would be lost and the test would hang.
            VLThreadHandOver::post(&loop, [&loop] { loop.quit(); });
        });
        loop.exec();
        thread.join();
        return role;
    }

    // Sends raw bytes to the first and answers whether it was answered before it closed.
    bool sendRaw(const QByteArray &bytes) const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        EXPECT_TRUE(socket.waitForConnected(generousTimeout));
        // Watched from before the write, so a quick close cannot be missed. Waiting on the spy
        // also runs the event loop in which the first, living on this thread, reads and answers.
        QSignalSpy closed(&socket, &QLocalSocket::disconnected);
        socket.write(bytes);
        socket.flush();
        EXPECT_TRUE(closed.wait(generousTimeout));
        // What arrived before the close can still be read after it; no bytes means the message was
        // dropped.
        return !socket.readAll().isEmpty();
    }
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirPathsToTheFirstInOrder)
{
    VLSingleInstance first(socketPath);
    ASSERT_EQ(first.start({QStringLiteral("/first/own")}), VLSingleInstance::Role::First);
    QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
    QSignalSpy raised(&first, &VLSingleInstance::raiseRequested);

    // Non-ASCII letters and a line break have to survive, so neither a local encoding nor
    // splitting at line ends would pass.
    const QStringList paths {QStringLiteral("/home/a/Books.vlbooklib"), QStringLiteral("/tmp/Ärger/Film.vlmovie"),
        QStringLiteral("/x/with\nline break.vlbook")};
    EXPECT_EQ(startElsewhere(paths), VLSingleInstance::Role::Forwarded);
    EXPECT_EQ(startElsewhere({QStringLiteral("/later/one")}), VLSingleInstance::Role::Forwarded);

    // Two messages for two later starts: the first's own path is not reported through the signal.
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toStringList(), paths);
    EXPECT_EQ(received.at(1).at(0).toStringList(), QStringList {QStringLiteral("/later/one")});
    EXPECT_EQ(raised.count(), 0);
}

TEST_F(SingleInstanceTest, ALaterStartWithoutPathsAsksTheFirstToComeForward)
{
    // The mirror of the test above: no paths means one raise request and no list, not an empty
    // list.
    VLSingleInstance first(socketPath);
    ASSERT_EQ(first.start({}), VLSingleInstance::Role::First);
    QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
    QSignalSpy raised(&first, &VLSingleInstance::raiseRequested);

    EXPECT_EQ(startElsewhere({}), VLSingleInstance::Role::Forwarded);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(SingleInstanceTest, ASocketLeftByAProgramThatEndedIsTakenOver)
{
    // A bound socket file nobody listens on, as a program that was killed leaves it.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = socketPath.toLocal8Bit();
    // Strictly less, so that the zeroed rest of the array still ends the path.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::copy(native.begin(), native.end(), address.sun_path);
    // bind() creates the file, and closing the descriptor does not remove it. Without a listen()
    // in between, a connection to it is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    VLSingleInstance first(socketPath);
    first.setTimeout(generousTimeout);
    ASSERT_EQ(first.start({}), VLSingleInstance::Role::First);
    QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
    EXPECT_EQ(startElsewhere({QStringLiteral("/a")}), VLSingleInstance::Role::Forwarded);
    EXPECT_EQ(received.count(), 1);
}

TEST_F(SingleInstanceTest, OfTwoStartsAtOnceExactlyOneBecomesTheFirst)
{
    for (int round = 0; round < 5; ++round) {
        // A new name for each round, so that no round can meet a socket left by the one before.
        const QString path = folder.filePath(QStringLiteral("race-%1").arg(round));
        std::atomic<int> firsts = 0;
        std::atomic<int> forwarded = 0;
        // Run by both threads. The instance is made, used and destroyed on the same thread, and
        // its paths signal ends that thread's loop.
        const auto start = [&] {
            VLSingleInstance guard(path);
            guard.setTimeout(generousTimeout);
            switch (guard.start({QStringLiteral("/path")})) {
            case VLSingleInstance::Role::First: {
                ++firsts;
                // Stay for the other start's hand-over.
                QEventLoop loop;
                QObject::connect(&guard, &VLSingleInstance::pathsReceived, &loop, &QEventLoop::quit);
                // If the other start never hands over, the loop still ends, and the counts below
                // fail instead of the test hanging.
                QTimer::singleShot(generousTimeout, &loop, &QEventLoop::quit);
                loop.exec();
                break;
            }
            case VLSingleInstance::Role::Forwarded:
                ++forwarded;
                break;
            // Running alone raises neither count, so it shows as a missing first or a missing
            // hand-over.
            default:
                break;
            }
        };
        QThread *one = QThread::create(start);
        QThread *other = QThread::create(start);
        one->start();
        other->start();
        one->wait();
        other->wait();
        delete one;
        delete other;
        EXPECT_EQ(firsts, 1) << "round " << round;
        EXPECT_EQ(forwarded, 1) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, MessagesThatAreNotWellFormedAreDroppedUnanswered)
{
    const QByteArray goodPath = VLSingleInstance::encodeMessage({QStringLiteral("/a")});
    char tooLarge[4];
    // One more than the limit, sent without a body: the size by itself has to be enough for the
    // message to be dropped.
    qToBigEndian(quint32(VLSingleInstance::maximumMessageSize + 1), tooLarge);
    // Each case breaks one rule. The second announces 255 bytes and brings two; the third ends
    // after two of the four length bytes; FF FF can never occur in UTF-8; 4000 zero bytes read as
    // a thousand paths of length 0. A good path beside a bad one does not save the message, as the
    // third and sixth cases show.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"larger than allowed", QByteArray(tooLarge, 4)},
        {"a path longer than the message", frameOf(QByteArray::fromHex("000000ff") + "/a")},
        {"a path count cut short", frameOf(goodPath + QByteArray::fromHex("0000"))},
        {"not UTF-8", frameOf(QByteArray::fromHex("00000002ffff"))},
        {"bytes after the message", frameOf(goodPath) + "x"},
        {"an empty path", frameOf(VLSingleInstance::encodeMessage({QStringLiteral("/a"), QString()}))},
        {"only empty paths", frameOf(QByteArray(4 * 1000, '\0'))},
        {"more paths than a message carries",
            frameOf(VLSingleInstance::encodeMessage(
                QStringList(VLSingleInstance::maximumPathCount + 1, QStringLiteral("/a"))))},
    };
    VLSingleInstance first(socketPath);
    first.setTimeout(generousTimeout);
    ASSERT_EQ(first.start({}), VLSingleInstance::Role::First);
    QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
    QSignalSpy raised(&first, &VLSingleInstance::raiseRequested);
    for (const auto &message : cases)
        EXPECT_FALSE(sendRaw(message.bytes)) << message.name;
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(raised.count(), 0);

    // The first still takes a proper hand-over.
    EXPECT_TRUE(sendRaw(frameOf(goodPath)));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList {QStringLiteral("/a")});
}

TEST_F(SingleInstanceTest, ASenderThatNeverFinishesIsDroppedAndTheNextIsServed)
{
    // The first case is cut after seven bytes: the four of the message size and three of the
    // path's own length.
    const struct
    {
        const char *name;
        QByteArray sent;
    } cases[] = {
        {"stops halfway", frameOf(VLSingleInstance::encodeMessage({QStringLiteral("/a/b/c")})).left(7)},
        {"sends only the byte count", frameOf(VLSingleInstance::encodeMessage({QStringLiteral("/a")})).left(4)},
        {"sends nothing", QByteArray()},
    };
    VLSingleInstance first(socketPath);
    // Short on purpose, as this is the wait after which a stalled sender is dropped; the test's
    // own waits keep the long one.
    first.setTimeout(200);
    ASSERT_EQ(first.start({}), VLSingleInstance::Role::First);
    QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
    for (const auto &test : cases) {
        QLocalSocket stalled;
        stalled.connectToServer(socketPath);
        ASSERT_TRUE(stalled.waitForConnected(generousTimeout)) << test.name;
        QSignalSpy closed(&stalled, &QLocalSocket::disconnected);
        stalled.write(test.sent);
        stalled.flush();
        // Meanwhile another start is answered: the first does not wait for the stalled one.
        EXPECT_TRUE(sendRaw(frameOf(VLSingleInstance::encodeMessage({QStringLiteral("/next")})))) << test.name;
        // The close may have come while sendRaw() ran the event loop. wait() only notices signals
        // from now on, so the count is looked at first.
        EXPECT_TRUE(closed.count() > 0 || closed.wait(generousTimeout)) << test.name;
        EXPECT_TRUE(stalled.readAll().isEmpty()) << test.name;
    }
    // One per case, all from the proper sender; the stalled ones delivered nothing.
    ASSERT_EQ(received.count(), 3);
    for (const QList<QVariant> &paths : std::as_const(received))
        EXPECT_EQ(paths.at(0).toStringList(), QStringList {QStringLiteral("/next")});
}

TEST_F(SingleInstanceTest, ALaterStartHandsOverAnyNumberOfPathsButEmptyOnes)
{
    QStringList many;
    for (int index = 0; index < 2500; ++index)
        many.append(QStringLiteral("/library/%1.vlbooklib").arg(index));
    // 4001 bytes, or 4005 with the length in front. 261 of them take 1,045,305 bytes and fit one
    // message; a 262nd would make 1,049,310, so the other 39 of the 300 follow in a second.
    const QString longPath = QLatin1Char('/') + QString(4000, u'x');
    // 2500 short paths are split by number instead of size, into 1000, 1000 and 500, in their
    // original order.
    const struct
    {
        const char *name;
        QStringList paths;
        // The paths of each message the first receives; none: it is asked to come forward.
        QList<QStringList> received;
    } cases[] = {
        {"more paths than one message carries", many, {many.mid(0, 1000), many.mid(1000, 1000), many.mid(2000)}},
        {"long paths more than one message holds", QStringList(300, longPath),
            {QStringList(261, longPath), QStringList(39, longPath)}},
        {"empty paths among them", {QString(), QStringLiteral("/a"), QString()}, {{QStringLiteral("/a")}}},
        {"only empty paths", {QString(), QString()}, {}},
    };
    VLSingleInstance first(socketPath);
    first.setTimeout(generousTimeout);
    ASSERT_EQ(first.start({}), VLSingleInstance::Role::First);
    for (const auto &test : cases) {
        // New spies for each case, so the counts start from zero although the first instance is
        // shared.
        QSignalSpy received(&first, &VLSingleInstance::pathsReceived);
        QSignalSpy raised(&first, &VLSingleInstance::raiseRequested);
        EXPECT_EQ(startElsewhere(test.paths), VLSingleInstance::Role::Forwarded) << test.name;
        QList<QStringList> messages;
        for (const QList<QVariant> &message : std::as_const(received))
            messages.append(message.at(0).toStringList());
        EXPECT_EQ(messages, test.received) << test.name;
        // When only empty paths were given there is nothing to hand over, and the start counts as
        // one without paths.
        EXPECT_EQ(raised.count(), test.received.isEmpty() ? 1 : 0) << test.name;
    }
}

TEST_F(SingleInstanceTest, WithoutAPlaceForTheSocketAStartRunsAlone)
{
    // The folder "missing" is never created, so no socket can be made there. The start has to
    // report that it runs alone, and not claim to be first or to have handed its path over.
    const struct
    {
        const char *name;
        QString socketPath;
    } cases[] = {
        {"no private temporary folder", QString()},
        {"a folder that is not there", folder.filePath(QStringLiteral("missing/instance"))},
    };
    for (const auto &test : cases) {
        VLSingleInstance guard(test.socketPath);
        guard.setTimeout(generousTimeout);
        EXPECT_EQ(guard.start({QStringLiteral("/a")}), VLSingleInstance::Role::Alone) << test.name;
    }
}

TEST(SingleInstanceMessage, PathsComeBackAsTheyWere)
{
    // "/ü/😀" is five UTF-16 units but eight bytes in UTF-8, so a length counted in the wrong unit
    // would cut it short.
    const QStringList paths {QStringLiteral("/ü/😀"), QStringLiteral("/a b/c")};
    EXPECT_EQ(VLSingleInstance::decodeMessage(VLSingleInstance::encodeMessage(paths)), paths);
    EXPECT_EQ(VLSingleInstance::decodeMessage(QByteArray()), QStringList());
}

} // namespace
