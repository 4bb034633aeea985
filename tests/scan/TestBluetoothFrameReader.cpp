/*
 * Feeds byte chunks to a frame reader and compares the frames it hands back with a table of
 * expected ones. A frame runs from STX to CR, LF or ETX, and its last four characters are split
 * from what precedes them. The table serves two tests: one passes the chunks as listed, the other
 * joins them and cuts the stream elsewhere, so a row's frames must follow from its bytes and not
 * from where they were divided. The last test keeps one reader over a megabyte without an end, to
 * see that its buffer stays bounded and that it recovers.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "scan/bluetooth/VLBluetoothFrameReader.h"

namespace {

using Frame = VLBluetoothFrameReader::Frame;

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// Keeps STX apart from the text after it. Written in one literal, "\x02" followed by "97" would be
// read as a longer hex escape, because such an escape takes in the hex digits that follow.
QByteArray bytes(std::initializer_list<QByteArray> parts)
{
    QByteArray joined;
    for (const QByteArray &part : parts)
        joined += part;
    return joined;
}

// The chunks go to one reader in this order, and frames lists what its calls return, taken
// together.
struct Case
{
    const char *why;
    QList<QByteArray> chunks;
    QList<Frame> frames;
};

const QByteArray ean = "9780306406157";

QList<Case> cases()
{
    // Trailing blanks go before the last four characters are split off: "1234ABCD \t" gives "1234"
    // and "ABCD", where splitting first would give "CD \t" as the four. In a CR LF pair the second
    // byte yields no frame of its own.
    return {
        {"one chunk", {bytes({QByteArray(1, STX), ean, "ABCD\r\n"})}, {{"9780306406157", "ABCD"}}},
        {"three chunks", {bytes({QByteArray(1, STX), "978030"}), "6406157", "ABCD\r\n"}, {{"9780306406157", "ABCD"}}},
        {"a chunk beginning with noise", {bytes({"\x7f\xff noise", QByteArray(1, STX), ean, "ABCD\r\n"})},
            {{"9780306406157", "ABCD"}}},
        {"noise alone", {"noise without a start\r\n", "more"}, {}},
        {"ended by ETX", {bytes({QByteArray(1, STX), ean, "ABCD", QByteArray(1, ETX)})}, {{"9780306406157", "ABCD"}}},
        {"ended by CR alone", {bytes({QByteArray(1, STX), ean, "ABCD\r"})}, {{"9780306406157", "ABCD"}}},
        {"two frames in a chunk",
            {bytes({QByteArray(1, STX), ean, "ABCD\r\n", QByteArray(1, STX), "0306406152", "WXYZ\r\n"})},
            {{"9780306406157", "ABCD"}, {"0306406152", "WXYZ"}}},
        {"a frame's end and the next frame's start in one chunk",
            {bytes({QByteArray(1, STX), "123"}), bytes({"ABCD\r\n", QByteArray(1, STX), "45"}), "6EFGH\n"},
            {{"123", "ABCD"}, {"456", "EFGH"}}},
        {"STX and four characters", {bytes({QByteArray(1, STX), "ABCD\r\n"})}, {{"", "ABCD"}}},
        {"STX and three characters", {bytes({QByteArray(1, STX), "ABC\r\n"})}, {}},
        {"STX alone", {bytes({QByteArray(1, STX), "\r\n"})}, {}},
        {"a short frame does not stop the next",
            {bytes({QByteArray(1, STX), "AB\r\n", QByteArray(1, STX), "77ABCD\r\n"})}, {{"77", "ABCD"}}},
        {"spaces and tabs before the end are trimmed", {bytes({QByteArray(1, STX), "1234ABCD \t\r\n"})},
            {{"1234", "ABCD"}}},
        {"a new start drops an unfinished frame",
            {bytes({QByteArray(1, STX), "lost", QByteArray(1, STX), "42ABCD\r\n"})}, {{"42", "ABCD"}}},
        {"a frame without its end waits", {bytes({QByteArray(1, STX), ean, "ABCD"})}, {}},
        {"bytes above 127 keep their Latin-1 characters", {bytes({QByteArray(1, STX), "\xe9t\xe9\xb5\xb6\xb7\xb8\r\n"})},
            {{QStringLiteral("été"), QStringLiteral("µ¶·¸")}}},
    };
}

QList<Frame> readChunks(const QList<QByteArray> &chunks)
{
    // A new reader for each call, so that an unfinished frame in one row can't run into the next
    // row.
    VLBluetoothFrameReader reader;
    QList<Frame> frames;
    for (const QByteArray &chunk : chunks)
        frames += reader.read(chunk);
    return frames;
}

TEST(BluetoothFrameReader, ReadsTheFramesOfEachStream)
{
    for (const Case &test : cases()) {
        SCOPED_TRACE(test.why);
        EXPECT_EQ(readChunks(test.chunks), test.frames);
    }
}

TEST(BluetoothFrameReader, ReadsTheSameFramesHoweverTheStreamIsCut)
{
    // The fixed seed gives the same cuts on each run, so a failure can be repeated.
    QRandomGenerator random(75);
    for (const Case &test : cases()) {
        SCOPED_TRACE(test.why);
        QByteArray stream;
        for (const QByteArray &chunk : test.chunks)
            stream += chunk;
        QList<QByteArray> byteByByte;
        for (const char byte : stream)
            byteByByte << QByteArray(1, byte);
        EXPECT_EQ(readChunks(byteByByte), test.frames) << "byte by byte";
        for (int round = 0; round < 20; ++round) {
            QList<QByteArray> cut;
            for (qsizetype at = 0; at < stream.size();) {
                // bounded(n) gives 0 to n - 1, so with 5 bytes left the length is 1 to 5. It is at
                // least 1, which lets the loop end, and doesn't pass the end of the stream.
                const qsizetype length = 1 + random.bounded(int(stream.size() - at));
                cut << stream.mid(at, length);
                at += length;
            }
            EXPECT_EQ(readChunks(cut), test.frames) << "cut into " << cut.size();
        }
    }
}

TEST(BluetoothFrameReader, AMegabyteWithoutAnEndStaysBoundedAndTheNextFrameIsRead)
{
    VLBluetoothFrameReader reader;
    // With STX this is 1048577 bytes, read in 257 calls, the last of a single byte.
    const QByteArray runaway = QByteArray(1, STX) + QByteArray(1024 * 1024, '7');
    for (qsizetype at = 0; at < runaway.size(); at += 4096) {
        EXPECT_TRUE(reader.read(runaway.mid(at, 4096)).isEmpty());
        ASSERT_LE(reader.bufferedSize(), VLBluetoothFrameReader::maximumFrameLength);
    }
    EXPECT_EQ(reader.read(bytes({QByteArray(1, STX), ean, "ABCD\r\n"})), QList<Frame>({{"9780306406157", "ABCD"}}));

    // The longest frame kept is still read whole.
    const QByteArray longest = QByteArray(VLBluetoothFrameReader::maximumFrameLength - 5, '1');
    // The digits and the four letters come to maximumFrameLength - 1 bytes, so one marker byte
    // brings the frame to the limit itself.
    EXPECT_EQ(reader.read(bytes({QByteArray(1, STX), longest, "ABCD\r"})),
        QList<Frame>({{QString::fromLatin1(longest), "ABCD"}}));
}

} // namespace
