/*
 * Exports two sample items of each kind as delimited text, reads that text into a new library and
 * checks that the items come back equal. The source library is filled once per kind, then written
 * with tabs and with commas. The column mappings are used just as the reader guesses them, so the
 * exported titles and the guess are tested together. Equal means that kept() builds the same text
 * for both items.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "LibraryPackage.h"
#include "document/VLDocument.h"
#include "export/writers/VLDelimitedTextWriter.h"
#include "foundation/VLDateFormatObject.h"
#include "import/VLTextImportConversion.h"
#include "import/readers/VLDelimitedTextReader.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

namespace {

// A kind's list of names, its product code and a code of that kind for each sample item.
struct KindCase
{
    const VLDocumentKind *kind;
    QString namesKey;
    QString codeKey;
    // sampleItems() reads positions 0 and 1, so at least two codes are needed.
    QStringList codes;
};

// Used for the partial dates, while full ones are stored at midnight. kept() compares the time as
// well, so the hour has to be the one an import gives a partial date.
QDateTime midday(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// Two items that differ in every value the round trip must keep: names, a code, prices in
// currencies other than the default, partial dates of each precision and the flags both ways.
QList<QVariantMap> sampleItems(const KindCase &kind)
{
    // The comma in the second title has to survive an export that is itself split by commas. That
    // item has no dateUsed or usedFlag, which covers values that are absent from the source.
    return {
        {{VLAttributeKey::title, QStringLiteral("Perdido Street Station")},
            {kind.namesKey, QStringList {QStringLiteral("China Mi\u00e9ville"), QStringLiteral("Jane Q. Public")}},
            {kind.codeKey, kind.codes.at(0)}, {VLAttributeKey::price, 24.5},
            {VLAttributeKey::priceLocale, QStringLiteral("EUR")}, {VLAttributeKey::pricePaid, 12.0},
            {VLAttributeKey::pricePaidLocale, QStringLiteral("GBP")},
            {VLAttributeKey::datePublished, midday(2000, 6, 15)},
            {VLAttributeKey::datePublishedBitFlag, qint64(VLDateBitYear)},
            {VLAttributeKey::originalDatePublished, midday(1999, 3, 15)},
            {VLAttributeKey::originalDatePublishedBitFlag, qint64(VLDateBitMonth)},
            {VLAttributeKey::dateUsed, QDateTime(QDate(2019, 3, 2), QTime(0, 0))}, {VLAttributeKey::usedFlag, true},
            {VLAttributeKey::signedFlag, true}, {VLAttributeKey::ownedFlag, true}},
        {{VLAttributeKey::title, QStringLiteral("Emma, a Novel")},
            {kind.namesKey, QStringList {QStringLiteral("Jane Austen")}}, {kind.codeKey, kind.codes.at(1)},
            {VLAttributeKey::price, 1200.0}, {VLAttributeKey::priceLocale, QStringLiteral("JPY")},
            {VLAttributeKey::pricePaid, 7.0}, {VLAttributeKey::pricePaidLocale, QStringLiteral("USD")},
            {VLAttributeKey::datePublished, QDateTime(QDate(1815, 12, 25), QTime(0, 0))},
            {VLAttributeKey::signedFlag, false}, {VLAttributeKey::ownedFlag, false}},
    };
}

// What the round trip keeps of an item, as text, so that a failure shows every difference.
std::string kept(const VLItem &item, const KindCase &kind)
{
    QStringList values = {item.value(VLAttributeKey::title).toString(),
        item.value(kind.namesKey).toStringList().join(QStringLiteral(" | ")), item.value(kind.codeKey).toString(),
        item.priceString(), item.pricePaidString(), item.priceLocale(), item.pricePaidLocale()};
    for (const QString &key :
        {VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished, VLAttributeKey::dateUsed}) {
        // A missing date adds empty text, so losing or gaining one shows up. The bit keeps a whole
        // year from passing for the 15th of June.
        values << item.value(key).toDateTime().toString(Qt::ISODate) << QString::number(item.dateBitForKey(key));
    }
    // toBool() makes an absent flag and a stored false alike, so the second item's usedFlag may
    // come back as either.
    for (const QString &key : {VLAttributeKey::signedFlag, VLAttributeKey::ownedFlag, VLAttributeKey::usedFlag})
        values << QString::number(item.value(key).toBool());
    return values.join(QStringLiteral("; ")).toStdString();
}

// googletest finds this by argument-dependent lookup, so it has to stay in KindCase's namespace;
// otherwise a failure prints the parameter as raw bytes.
void PrintTo(const KindCase &kind, std::ostream *stream)
{
    *stream << kind.kind->itemType.toStdString();
}

class TextRoundTrip : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(TextRoundTrip, TheProgramsOwnExportComesBackWithTheSheetsFirstGuess)
{
    const KindCase &kind = GetParam();
    LibraryPackage from(*kind.kind);
    const std::unique_ptr<VLDocument> source = from.open();
    ASSERT_TRUE(source);
    QList<VLItem *> items;
    QStringList oids;
    for (const QVariantMap &attributes : sampleItems(kind)) {
        items << source->itemFromAttributeDictionary(attributes);
        ASSERT_NE(items.last(), nullptr);
        oids << items.last()->oid();
    }
    source->enterNewItems(items);

    // The target is made anew for each delimiter, so the second pass owes nothing to the items of
    // the first.
    for (const QString &delimiter : {VLDelimitedTextWriter::tab, VLDelimitedTextWriter::comma}) {
        VLDelimitedTextWriter::Options options;
        options.delimiter = delimiter;
        options.attributesToExport = source->exportableAttributesToFile();
        const QString text = VLDelimitedTextWriter::exportString(*source, oids, options);

        LibraryPackage into(*kind.kind);
        const std::unique_ptr<VLDocument> target = into.open();
        ASSERT_TRUE(target);
        const VLDelimitedTextReader::Outcome outcome
            = VLTextImportConversion::read(*target, text.toUtf8(), QStringLiteral("export.txt"));
        ASSERT_TRUE(outcome.isRead()) << outcome.message.toStdString();
        QList<VLDelimitedTextReader::Mapping> mappings = outcome.table->keyDicts;
        ASSERT_EQ(VLTextImportConversion::importRows(*target, mappings, outcome.table->rows), items.size());

        // Matched by title, so the order of the target's list does not matter. The sample titles
        // must differ, as equal ones would overwrite each other here. An item that did not arrive
        // gives an empty string, which fails the comparison below.
        QMap<QString, std::string> imported;
        for (const QString &oid : target->mainList()->itemOids()) {
            const VLItem *item = target->itemForOid(oid);
            imported.insert(item->value(VLAttributeKey::title).toString(), kept(*item, kind));
        }
        for (const VLItem *item : std::as_const(items)) {
            const QString title = item->value(VLAttributeKey::title).toString();
            EXPECT_EQ(imported.value(title), kept(*item, kind))
                << kind.kind->itemType.toStdString() << " " << title.toStdString() << " in\n"
                << text.toStdString();
        }
    }
}

// The itemType strings become part of the test names, so they must differ from one another and, as
// googletest requires, hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TextRoundTrip,
    ::testing::Values(KindCase {&VLDocumentKind::book(), VLAttributeKey::authors, VLAttributeKey::isbn,
                          {"9780345443021", "014143958X"}},
        KindCase {
            &VLDocumentKind::album(), VLAttributeKey::artists, VLAttributeKey::upc, {"075678317729", "093624993223"}},
        KindCase {
            &VLDocumentKind::movie(), VLAttributeKey::directors, VLAttributeKey::upc, {"883929106014", "025192107824"}},
        KindCase {
            &VLDocumentKind::comic(), VLAttributeKey::artists, VLAttributeKey::isbn, {"9781607066019", "160706601X"}}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return info.param.kind->itemType.toStdString(); });

} // namespace
