/*
 * Checks SHA-256, HMAC, Base64, UTF-8 decoding and the signing of request text. Published vectors
 * fix the exact results, and pseudo-random bytes from fixed seeds cover other lengths in a
 * repeatable way. The signing tests differ from the rest in sharing state: hmacString reads its
 * key from the standard user defaults, so their fixture removes that key after each test.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "foundation/DataCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLProductServiceDefaults.h"
#include "platform/VLUserDefaults.h"

using namespace VLCategory;

namespace {

// The byte comes first here, but QByteArray's constructor wants the count first. char and int
// convert into each other silently, so swapped arguments would still compile.
QByteArray repeated(char byte, int count)
{
    return QByteArray(count, byte);
}

QByteArray randomBytes(int count, quint32 seed)
{
    // The same count and seed give the same bytes on each run, so a failing case can be repeated.
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    // The array starts uninitialised and has to be filled completely. bounded(256) excludes its
    // limit, so the values are 0 to 255.
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

TEST(DataCategory, HmacSha256MatchesTheRFC4231TestCases)
{
    QByteArray counting;
    // Builds the 25-byte key 0x01 to 0x19 of the fourth case.
    for (char byte = 1; byte <= 25; ++byte)
        counting.append(byte);
    struct Case
    {
        QByteArray key;
        QByteArray message;
        int outputLength;
        QByteArray hex;
    };
    // The truncation case asks for 16 bytes and therefore lists 32 hex digits instead of 64. The
    // two keys of 131 bytes exceed the 64-byte block of SHA-256 and take the path that hashes the
    // key first.
    const Case cases[] = {
        {repeated('\x0b', 20), "Hi There", 32, "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", 32,
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeated('\xaa', 20), repeated('\xdd', 50), 32,
            "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {counting, repeated('\xcd', 50), 32, "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {repeated('\x0c', 20), "Test With Truncation", 16, "a3b6167473100ee06e0c796c2955552b"},
        {repeated('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First", 32,
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {repeated('\xaa', 131),
            "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
            "hashed before being used by the HMAC algorithm.",
            32, "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex.toStdString());
        EXPECT_EQ(hmacSha256(c.key, c.message, c.outputLength).toHex(), c.hex);
    }
}

TEST(DataCategory, HmacSha256KeysLongerThanABlockAreHashedFirst)
{
    const QByteArray message = "message";
    const QByteArray block = randomBytes(64, 1);
    const QByteArray longer = randomBytes(65, 2);
    // 65 bytes is the shortest key that gets hashed, so passing its digest gives the same result.
    // A key of exactly 64 bytes is used as it is, so there the digest must give another one.
    EXPECT_EQ(hmacSha256(longer, message), hmacSha256(sha256Digest(longer), message));
    EXPECT_NE(hmacSha256(block, message), hmacSha256(sha256Digest(block), message));
    // Outputs are cut, never padded.
    EXPECT_EQ(hmacSha256(block, message, 0), QByteArray());
    // Asking for 40 bytes yields the 32 that SHA-256 has.
    EXPECT_EQ(hmacSha256(block, message, 40), hmacSha256(block, message));
    EXPECT_EQ(hmacSha256(block, message).size(), 32);
}

TEST(DataCategory, Sha256AroundTheFinalBlock)
{
    // Padding needs one marker byte and eight length bytes. A message of 55 bytes just fits one
    // block, as 55+1+8 = 64, while 56 spills into a second; 64 bytes fill a block and leave the
    // padding to the next.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {repeated('a', 55), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {repeated('a', 56), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {repeated('a', 64), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto &[message, hex] : cases) {
        SCOPED_TRACE(message.size());
        EXPECT_EQ(sha256Digest(message).toHex(), hex);
    }
}

TEST(DataCategory, Base64OfTheRFC4648Vectors)
{
    // The last row reaches both special characters: the bits of fb ff split into 62, 63 and 60,
    // which are +, / and 8.
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto &[bytes, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(base64EncodedString(bytes), text);
        EXPECT_EQ(decodeBase64WithNewLines(text.toLatin1(), false), bytes);
    }
}

TEST(DataCategory, Base64OnOneLineOrInLines)
{
    // 48 bytes make exactly one line of 64 characters. 47 bytes also give 64, the last being
    // padding, and 49 give 68, which starts a second line.
    for (const int size : {1, 47, 48, 49, 1000, 100000}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString text = base64EncodedString(bytes);
        EXPECT_FALSE(text.contains(u'\n'));
        // Each started group of three bytes takes four characters: for 49 bytes (49+2)/3 is 17,
        // and 17x4 = 68.
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        EXPECT_EQ(decodeBase64WithNewLines(text.toLatin1(), false), bytes);

        QByteArray lines;
        // The last line ends in a newline too, even when it is short.
        for (qsizetype i = 0; i < text.size(); i += 64)
            lines += text.mid(i, 64).toLatin1() + '\n';
        EXPECT_EQ(decodeBase64WithNewLines(lines, true), bytes);
    }
}

TEST(DataCategory, Base64DecodingOfNothingOrGarbage)
{
    EXPECT_TRUE(decodeBase64WithNewLines(QByteArray(), false).isEmpty());
    EXPECT_TRUE(decodeBase64WithNewLines(QByteArray(), true).isEmpty());
    // Whatever a malformed text gives, it is never more than its well-formed start.
    for (const QByteArray &text : {QByteArray("Zm9v!!!!"), QByteArray("!!!!"), QByteArray("Zm9vYmFy\x01\x02")}) {
        SCOPED_TRACE(text.toStdString());
        // An empty result passes as well, since each byte array starts with the empty one.
        for (const bool newLines : {false, true})
            EXPECT_TRUE(QByteArray("foobar").startsWith(decodeBase64WithNewLines(text, newLines)));
    }
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 199 and the result is dropped; the loop only asks that the decoder
        // returns whatever it is given.
        const QByteArray garbage = randomBytes(random.bounded(200), quint32(round));
        decodeBase64WithNewLines(garbage, round % 2 == 0);
    }
}

TEST(DataCategory, FetchedPagesAreReadAsUTF8)
{
    EXPECT_EQ(htmlString(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(htmlString(QByteArray("plain <b>ASCII</b>")), QStringLiteral("plain <b>ASCII</b>"));
    // Empty input is a valid empty page, unlike the cases below, which yield no string at all.
    EXPECT_EQ(htmlString(QByteArray()), QString());
    // A lone e9 is Latin-1, not UTF-8; the last case breaks off after the first byte of a two-byte
    // character.
    EXPECT_EQ(htmlString(QByteArray("caf\xe9")), std::nullopt);
    EXPECT_EQ(htmlString(QByteArray("\xff\xfe")), std::nullopt);
    EXPECT_EQ(htmlString(QByteArray("caf\xc3")), std::nullopt);
}

class RequestSigning : public ::testing::Test
{
protected:
    // Runs even when an assertion has failed, so a key cannot leak into the test that expects
    // none.
    void TearDown() override { defaults().removeObject(VLProductServiceDefaults::signingKey); }

    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }
};

TEST_F(RequestSigning, NothingIsSignedWithoutAKey)
{
    EXPECT_TRUE(hmacString(QStringLiteral("GET\nservice.example\n/onca/xml\nOperation=ItemLookup")).isEmpty());
    // An empty key counts as no key.
    defaults().setObject(VLProductServiceDefaults::signingKey, QString());
    EXPECT_TRUE(hmacString(QStringLiteral("anything")).isEmpty());
}

TEST_F(RequestSigning, SignsWithTheKeyOfTheSettings)
{
    defaults().setObject(
        VLProductServiceDefaults::signingKey, QStringLiteral("1234567890123456789012345678901234567890"));
    // The signature is Base64 made fit for a URL: + becomes %2B and = becomes %3D, while / stays.
    EXPECT_EQ(hmacString(QStringLiteral("GET\nservice.example\n/onca/xml\nOperation=ItemLookup&Timestamp=17")),
        QStringLiteral("lS2n8jplGGeQX4I81UUQZ2SrK5vSU2/6vQ1%2BcL972ro%3D"));
    for (const QString &text :
        {QString(), QStringLiteral("a"), QStringLiteral("\u00e9\U0001F600"), QString(5000, u'x')}) {
        SCOPED_TRACE(text.size());
        const QString signature = hmacString(text);
        // 32 bytes give 44 Base64 characters ending in one =, which grows to three characters:
        // 43+3 = 46. Each + adds two more, so 46 is only the lower bound.
        EXPECT_GE(signature.size(), 46);
        EXPECT_TRUE(signature.endsWith(QLatin1String("%3D")));
        EXPECT_FALSE(signature.contains(u'=') || signature.contains(u'+'));
    }
}

} // namespace
