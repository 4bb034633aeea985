/*
 * Feeds short vCard texts to the reader and checks the cards that come out, or that the text is
 * refused. Refusal is an empty optional, which is distinct from a card that merely lacks some
 * fields. One helper turns a C string into the byte array the reader takes; the other builds on it
 * and unwraps a single card, so that a test can go straight to the fields.
 */
#include <gtest/gtest.h>

#include "platform/VLVCardReader.h"

namespace {

std::optional<QList<VLVCardReader::Card>> read(const char *text)
{
    // The length comes from the terminating zero, so a text with a zero byte inside would arrive
    // cut short.
    return VLVCardReader::read(QByteArray(text));
}

VLVCardReader::Card onlyCard(const char *text)
{
    const auto cards = read(text);
    if (!cards || cards->size() != 1) {
        // ADD_FAILURE records the failure without leaving the function, whereas an ASSERT macro
        // needs a void return type. The empty card lets the calling test run on.
        ADD_FAILURE() << "expected one card in: " << text;
        return {};
    }
    return cards->first();
}

TEST(VCardReader, RefusesWhatIsNoWellFormedVCardFile)
{
    // Having no card at all is refused too, not read as an empty list. Other entries leave a card
    // open, put a line outside any card, nest cards, or hold bytes that are not UTF-8.
    const char *const broken[] = {
        "",
        "\n\n",
        "Just a letter to a friend.\n",
        "BEGIN:VCARD\nN:Open;Card;;;\n",
        "N:Lonely;Line;;;\nBEGIN:VCARD\nEND:VCARD\n",
        "END:VCARD\n",
        "BEGIN:VCARD\nBEGIN:VCARD\nEND:VCARD\nEND:VCARD\n",
        "BEGIN:VCALENDAR\nEND:VCALENDAR\n",
        "BEGIN:VCARD\nN:Bad\xff\xfeUtf;Eight;;;\nEND:VCARD\n",
    };
    for (const char *text : broken)
        EXPECT_FALSE(read(text).has_value()) << text;
}

TEST(VCardReader, ReadsEveryCardOfAFileInOrder)
{
    // The byte order mark is a literal of its own because the B and E of BEGIN are hex digits and
    // would be drawn into \xBF. The second card has lower-case names and bare line feeds.
    const auto cards = read("\xEF\xBB\xBF"
                            "BEGIN:VCARD\r\nN:One;A;;;\r\nEND:VCARD\r\n\r\n"
                            "begin:vcard\nn:Two;B;;;\nend:vcard\n");
    ASSERT_TRUE(cards.has_value());
    ASSERT_EQ(cards->size(), 2);
    EXPECT_EQ(cards->at(0).lastName, QStringLiteral("One"));
    EXPECT_EQ(cards->at(1).firstName, QStringLiteral("B"));
}

TEST(VCardReader, JoinsFoldedLinesAndReadsEscapes)
{
    // Unfolding drops the line break and one space, giving Müller. An escaped comma stays in the
    // text, while the bare one separates two given names that are joined by a space. The blank
    // category is dropped, and the second CATEGORIES line adds to the first.
    const auto card = onlyCard("BEGIN:VCARD\n"
                               "N:M\xC3\xBC\n ller\\; Sohn;Jean\\,Luc,Marie;;;\n"
                               "CATEGORIES:Books\\, old,Vellumo, ,Friends\n"
                               "CATEGORIES:Chess\n"
                               "FN:Jean\\nLuc\n"
                               "END:VCARD\n");
    EXPECT_EQ(card.lastName, QStringLiteral("Müller; Sohn"));
    EXPECT_EQ(card.firstName, QStringLiteral("Jean,Luc Marie"));
    EXPECT_EQ(card.formattedName, QStringLiteral("Jean\nLuc"));
    EXPECT_EQ(card.categories, QStringList({"Books, old", "Vellumo", "Friends", "Chess"}));
}

TEST(VCardReader, PicksTheMostPreferredEmail)
{
    struct Case
    {
        const char *emails;
        const char *primary;
    };
    // A marked address beats a plain one, even at PREF=50, and PREF=1 beats PREF=3. Between two
    // marked with pref the first stays. A blank address is passed over, and a semicolon or colon
    // inside quotes does not end the parameter.
    const Case cases[] = {
        {"EMAIL:first@example.org\nEMAIL:second@example.org\n", "first@example.org"},
        {"EMAIL;TYPE=home:first@example.org\nEMAIL;TYPE=work,PREF:pref@example.org\n", "pref@example.org"},
        {"EMAIL;TYPE=home;TYPE=pref:pref@example.org\nEMAIL;TYPE=pref:later@example.org\n", "pref@example.org"},
        {"EMAIL;PREF=3:three@example.org\nEMAIL;PREF=1:one@example.org\n", "one@example.org"},
        {"EMAIL:plain@example.org\nEMAIL;PREF=50:ranked@example.org\n", "ranked@example.org"},
        {"EMAIL;INTERNET:home@example.org\nEMAIL;INTERNET;PREF:pref@example.org\n", "pref@example.org"},
        {"item1.EMAIL;type=\"internet,pref\":grouped@example.org\nEMAIL:other@example.org\n", "grouped@example.org"},
        {"EMAIL: \nEMAIL:filled@example.org\n", "filled@example.org"},
        {"EMAIL;X-LABEL=\"a;b:c\":quoted@example.org\n", "quoted@example.org"},
        {"", ""},
    };
    for (const Case &test : cases) {
        // Each entry brings its own line ends, so END:VCARD starts a line even when the entry is
        // empty.
        const QByteArray text = QByteArray("BEGIN:VCARD\nN:Doe;Jo;;;\n") + test.emails + "END:VCARD\n";
        const auto cards = VLVCardReader::read(text);
        ASSERT_TRUE(cards.has_value()) << test.emails;
        EXPECT_EQ(cards->first().primaryEmail, QString::fromUtf8(test.primary)) << test.emails;
    }
}

TEST(VCardReader, ReadsGroupCards)
{
    const auto card = onlyCard("BEGIN:VCARD\nVERSION:4.0\nKIND:Group\nFN:Vellumo\nUID:urn:uuid:g-1\n"
                               "MEMBER:urn:uuid:ada\nMEMBER:urn:uuid:bob\nEND:VCARD\n");
    // The text says Group, but the kind comes back in lower case, so one spelling is enough to
    // compare with.
    EXPECT_EQ(card.kind, QStringLiteral("group"));
    EXPECT_EQ(card.uid, QStringLiteral("urn:uuid:g-1"));
    EXPECT_EQ(card.members, QStringList({"urn:uuid:ada", "urn:uuid:bob"}));
}

TEST(VCardReader, SkipsLinesThatAreNoProperty)
{
    // A broken quoted-printable value leaves a line without a colon behind.
    const auto card = onlyCard("BEGIN:VCARD\nVERSION:2.1\nN:Okafor;Chidi\nNOTE;ENCODING=QUOTED-PRINTABLE:Lends=\n"
                               "books\nEMAIL:chidi@example.ng\nEND:VCARD\n");
    // One field stands before the stray line "books" and one after it, so the line is skipped
    // without ending the card.
    EXPECT_EQ(card.lastName, QStringLiteral("Okafor"));
    EXPECT_EQ(card.primaryEmail, QStringLiteral("chidi@example.ng"));
}

} // namespace
