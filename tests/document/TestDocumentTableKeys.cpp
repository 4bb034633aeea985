#include <QStringList>
#include <gtest/gtest.h>

#include "KindTableCases.h"
#include "platform/VLLocalizedString.h"

using namespace VLKindTableTest;

namespace {

// Every item attribute (or key path) that a kind's sheet, export, label and quiz tables name.
// "cover" stands for the cover image in the batch and notes lists and is no attribute.
QStringList attributeKeysNamedBy(const VLDocument &document)
{
    QStringList keys;
    for (const VLQuizQuestionTemplate &question : document.questionTemplateArray())
        keys << question.itemKey << question.toKey;
    for (const auto &entry : document.multipleEditableAttributes())
        keys << entry.key;
    keys << document.clearableAttributes() << document.backfillableAttributes();
    keys << document.labelAttributeDictionary().values();
    for (const VLHTMLExportTemplate::Entry &entry : document.exportToHTMLTemplateDictionary())
        keys << entry.keypath;
    keys << document.exportableAttributesDictionary().keys();
    keys << document.exportableAttributesToFile() << document.exportableAttributesToIPod();
    keys << document.formatiPhoneSubtitleKey();
    keys.removeAll(QStringLiteral("cover"));
    keys.removeDuplicates();
    return keys;
}

} // namespace

TEST(DocumentTableKeys, EveryKeyATableNamesResolvesOnAnItemOfTheKind)
{
    LibraryFixture library;
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const VLItem *item = library.insertItem(kind.kind.itemEntityName());
        ASSERT_NE(item, nullptr);
        const QStringList keys = attributeKeysNamedBy(*kind.make());
        EXPECT_GT(keys.size(), 40);
        for (const QString &key : keys)
            EXPECT_TRUE(resolves(*item, key)) << key.toStdString();
    }
}

TEST(DocumentTableKeys, ImportTitlesBecomeAttributesOfTheKind)
{
    // The lending titles are read by the import's own lending step; "Date Added", "Date Modified"
    // and the comics' "Volume" stand for no attribute an import sets.
    const QStringList takenElsewhere = {
        "Lent Out", "Lent To Name", "Lent To Email", "Date Lent", "Date Due", "Date Added", "Date Modified", "Volume"};
    LibraryFixture library;
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const VLItem *item = library.insertItem(kind.kind.itemEntityName());
        ASSERT_NE(item, nullptr);
        const QVariantMap nothing = item->dictionaryFromDisplayDictionary({});
        for (const QString &title : kind.make()->importableAttributesDictionary().keys()) {
            if (takenElsewhere.contains(title)
                && !(title == QLatin1String("Volume") && kind.name == std::string("book")))
                continue;
            const QVariantMap taken = item->dictionaryFromDisplayDictionary({{title, QStringLiteral("7")}});
            EXPECT_NE(taken, nothing) << title.toStdString();
        }
    }
}
