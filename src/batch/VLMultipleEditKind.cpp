/*
 * Holds four fixed descriptions, one per item kind, of the list tables, fields and label keys that
 * kind brings to the multiple-edit sheet. Each is a function-local static, built on the first call
 * and handed out by const reference, so later calls return the same object. The helpers in the
 * unnamed namespace turn plain literals into the nested values, and all() gathers the addresses,
 * building whichever kinds have not been asked for yet.
 */
#include "batch/VLMultipleEditKind.h"

#include "model/VLAttributeKeys.h"
#include "model/VLComic.h"

namespace {

namespace Key = VLAttributeKey;

VLMultipleEditKind::Table table(const char *outlet, const QString &key, const char *placeholder, const char *label)
{
    return {QLatin1String(outlet), key, QLatin1String(placeholder), QLatin1String(label)};
}

// The kind's words for the used flag, the date used and the two publication dates, as its editor
// names them.
QHash<QString, QString> usageLabels(
    const char *used, const char *dateUsed, const char *published, const char *firstPublished)
{
    // With these four entered for a kind, label() does not fall back to the shared wording for
    // them: the album kind answers "_Heard" for the used flag.
    return {{Key::usedFlag, QLatin1String(used)}, {Key::dateUsed, QLatin1String(dateUsed)},
        {Key::datePublished, QLatin1String(published)}, {Key::originalDatePublished, QLatin1String(firstPublished)}};
}

} // namespace

const QStringList &VLMultipleEditKind::regionCodes()
{
    // Strings, since letters stand beside the digits. Position and code agree only up to 8: index
    // 9 is "A" and index 12 is "ALL".
    static const QStringList codes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("ALL")};
    return codes;
}

const VLMultipleEditKind &VLMultipleEditKind::book()
{
    // The braces fill the struct in member order: item type, icon, tables, fields, labels.
    // Swapping two neighbours of the same type, such as the first two strings, would still
    // compile.
    static const VLMultipleEditKind kind {QStringLiteral("Book"), QStringLiteral("Edit-Book"),
        {table("authorsTableView", Key::authors, "<author>", "_Authors"),
            table("subjectsTableView", Key::locSubjects, "<subject>", "_Subjects")},
        {{Key::placePublished, QStringLiteral("_Place_Published")}, {Key::publisher, QStringLiteral("_Publisher")}},
        usageLabels("_Read", "_Date_Read", "_Published", "_First_Published")};
    return kind;
}

const VLMultipleEditKind &VLMultipleEditKind::album()
{
    // The tracks are filled like every list but have no table here: a track list is edited per album.
    static const VLMultipleEditKind kind {QStringLiteral("Album"), QStringLiteral("Edit-Album"),
        {table("artistsTableView", Key::artists, "<artist>", "_Artists")}, {{Key::label, QStringLiteral("_Label")}},
        usageLabels("_Heard", "_Date_Heard", "_Released", "_First_Released")};
    return kind;
}

const VLMultipleEditKind &VLMultipleEditKind::movie()
{
    // Only the region code passes choices and so becomes a pop-up; the other three keep the empty
    // default and are text fields.
    static const VLMultipleEditKind kind {QStringLiteral("Movie"), QStringLiteral("Edit-Movie"),
        {table("directorsTableView", Key::directors, "<director>", "_Directors")},
        {{Key::studio, QStringLiteral("_Studio")}, {Key::audienceRating, QStringLiteral("_Audience_Rating")},
            {Key::aspectRatio, QStringLiteral("_Aspect_Ratio")},
            {Key::regionCode, QStringLiteral("_Region_Code"), regionCodes()}},
        usageLabels("_Watched", "_Date_Watched", "_Date_Released", "_First_Released")};
    return kind;
}

const VLMultipleEditKind &VLMultipleEditKind::comic()
{
    // The grades are copied into the field once, when this static is first built.
    static const VLMultipleEditKind kind {QStringLiteral("Comic"), QStringLiteral("Edit-Comic"),
        {table("artistsTableView", Key::artists, "<artist>", "_Artists"),
            table("storiesTableView", Key::stories, "<story>", "_Stories"),
            table("charactersTableView", Key::characters, "<character>", "_Characters")},
        {{Key::publisher, QStringLiteral("_Publisher")}, {Key::grade, QStringLiteral("_Grade"), VLComic::grades()},
            {Key::issueCount, QStringLiteral("_Issue_Count")}},
        usageLabels("_Read", "_Date_Read", "_Cover_Date", "_First_Published")};
    return kind;
}

const QList<const VLMultipleEditKind *> &VLMultipleEditKind::all()
{
    // Pointers to the statics, not copies, so a kind taken from this list has the same address as
    // the one its own function returns.
    static const QList<const VLMultipleEditKind *> kinds = {&book(), &album(), &movie(), &comic()};
    return kinds;
}
