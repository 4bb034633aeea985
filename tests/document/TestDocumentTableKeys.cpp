#include <QRegularExpression>
#include <QSet>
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

namespace {

// An item of the kind with a value for everything the kind exports, set by the value's type.
void fillEverything(VLItem &item, const VLDocument &document)
{
    const auto &exportable = document.exportableAttributesDictionary();
    for (auto entry = exportable.cbegin(); entry != exportable.cend(); ++entry) {
        QVariant value;
        if (entry->toMany) {
            value = QStringList {QStringLiteral("Ann Lee")};
        } else {
            switch (entry->type) {
            case VLValueType::Integer:
            case VLValueType::Rating:
                value = 3;
                break;
            case VLValueType::Float:
                value = 12.5;
                break;
            case VLValueType::Boolean:
                value = true;
                break;
            case VLValueType::Date:
                value = QDateTime(QDate(2001, 2, 3), QTime(12, 0));
                break;
            default:
                value = QStringLiteral("Some text");
            }
        }
        item.setValue(entry.key(), value);
    }
    item.setValue(QStringLiteral("locale"), QStringLiteral("US"));
    // The cast is read-only under its names; it is set as roles.
    item.setValue(QStringLiteral("actorRoleDicts"), QVariantList {QVariantMap {{"name", "Ann Lee"}, {"role", "Hero"}}});
}

QSet<QString> elementNames(const QString &xml)
{
    QSet<QString> names;
    static const QRegularExpression element(QStringLiteral("<([A-Za-z]+)[ >]"));
    for (auto match = element.globalMatch(xml); match.hasNext();)
        names.insert(match.next().captured(1));
    return names;
}

} // namespace

TEST(DocumentTableKeys, SmallScreenKeysAreElementNamesOfTheItemsXML)
{
    // Attribute names whose elements are named otherwise, the comic's issue text and the comic's
    // place of publication, which names no comic value.
    const QSet<QString> notElements = {"source", "productDescription", "issueNumberCountString", "placePublished"};
    LibraryFixture library;
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<VLDocument> document = kind.make();
        VLItem *item = library.insertItem(kind.kind.itemEntityName());
        ASSERT_NE(item, nullptr);
        fillEverything(*item, *document);
        const QSet<QString> names = elementNames(item->formatXML());
        QStringList keys = document->formatiPhoneKeys() + document->formatiPhoneKeysWide();
        for (const auto &multiple : document->formatiPhoneKeysMultiple())
            keys << multiple.list << multiple.member;
        EXPECT_GT(names.size(), 30);
        for (const QString &key : keys) {
            const bool isElement = !notElements.contains(key)
                || (key == QLatin1String("placePublished") && kind.name != std::string("comic"));
            if (isElement) {
                EXPECT_TRUE(names.contains(key)) << key.toStdString();
            }
        }
    }
}
