/*
 * Checks how a document reads two property list files in its library package, the display settings
 * and the layouts, and how it writes them back. The tests that need a stored file put it into a
 * fresh package before the document is opened, then call the matching load method and compare the
 * getters with expected values. Missing, damaged or misshapen content must lead to defaults or be
 * left out, not make the load fail. The saving tests read the result back from disk, so they cover
 * what reaches the file and not just what the document holds in memory.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "LibraryPackage.h"
#include "document/VLBookDocument.h"
#include "document/VLDocumentStartState.h"
#include "platform/VLPropertyList.h"

namespace {

// A failed ASSERT_TRUE leaves only this helper; the calling test records the failure but runs on.
// The macro returns without a value, so the helper has to be void.
void writePropertyList(const QString &path, const QVariant &value)
{
    ASSERT_TRUE(VLPropertyList::writeToFile(path, value, VLPropertyList::Format::Binary));
}

// Goes round the property list writer so that a file can hold content which does not parse. The
// QFile destructor closes the file on return, so the bytes are on disk before a document is
// opened.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DocumentDisplaySettings, DefaultsFillWhatIsMissingOrMisshapen)
{
    struct Case
    {
        const char *name;
        // What "display.plist" holds; an invalid value: no file; bytes: those bytes.
        QVariant file;
        // These are the values the getters must return, which can differ from the ones kept in the
        // dictionary.
        double fontSize;
        double rowHeight;
        QVariantList columns;
        bool detailOpen;
        QVariantMap storedSizes; // fontSize and rowHeight as the dictionary keeps them
    };
    const QVariantList twoColumns {QVariantMap {{"identifier", "title"}, {"width", 200.0}},
        QVariantMap {{"identifier", "authors"}, {"width", 120.0}}};
    const QVariantMap defaults {{"fontSize", 11.0}, {"rowHeight", 62.0}};
    // A book library without stored columns shows the kind's own.
    const QVariantList bookColumns = VLDocumentStartState::forKind(VLDocumentKind::book()).defaultColumnArray();
    // The last two rows differ in what the dictionary keeps. A font size of -2.0 is a number, so
    // fontSize() gives 11.0 while the dictionary still holds -2.0; "large" is no number, so the
    // dictionary holds 11.0 as well.
    const Case cases[] = {
        {"no file", QVariant(), 11.0, 62.0, bookColumns, false, defaults},
        {"damaged bytes", QByteArray("bplist00 broken"), 11.0, 62.0, bookColumns, false, defaults},
        {"an array instead of a dictionary", QVariantList {1, 2}, 11.0, 62.0, bookColumns, false, defaults},
        {"stored settings",
            QVariantMap {{"fontSize", 14.0}, {"rowHeight", 30.0}, {"columns", twoColumns}, {"isDetailPanelOpen", true}},
            14.0, 30.0, twoColumns, true, {{"fontSize", 14.0}, {"rowHeight", 30.0}}},
        // A size of 0 or less is not used, but stays in the file until it is next written.
        {"sizes of zero and less", QVariantMap {{"fontSize", -2.0}, {"rowHeight", 0.0}}, 11.0, 62.0, bookColumns, false,
            {{"fontSize", -2.0}, {"rowHeight", 0.0}}},
        {"values of the wrong form",
            QVariantMap {{"fontSize", "large"}, {"rowHeight", QVariantList {}}, {"columns", QVariantList {"title"}},
                {"isDetailPanelOpen", "yes"}, {"fileExportKeys", 3}},
            11.0, 62.0, bookColumns, false, defaults},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new package for each row keeps the file of one row from being found by the next.
        LibraryPackage package;
        const QString path = package.filePath(VLDocument::displayFileName);
        // Bytes must be tested for first: a QByteArray is a valid QVariant too, and the second
        // branch would wrap it in a well-formed property list. An invalid value matches neither
        // branch and leaves the package without the file.
        if (test.file.typeId() == QMetaType::QByteArray)
            writeBytes(path, test.file.toByteArray());
        else if (test.file.isValid())
            writePropertyList(path, test.file);
        const auto document = package.open();
        document->loadWindowDisplayDictionary();
        EXPECT_EQ(document->fontSize(), test.fontSize);
        EXPECT_EQ(document->rowHeight(), test.rowHeight);
        EXPECT_EQ(document->columns(), test.columns);
        EXPECT_EQ(document->isDetailPanelOpen(), test.detailOpen);
        // The last row stores the number 3 under this key, which must read as no keys.
        EXPECT_TRUE(document->fileExportKeys().isEmpty());
        EXPECT_TRUE(document->exportToHTMLDictionary().isEmpty());
        const QVariantMap settings = document->windowDisplayDictionary();
        EXPECT_EQ(settings.value("fontSize").toDouble(), test.storedSizes.value("fontSize").toDouble());
        EXPECT_EQ(settings.value("rowHeight").toDouble(), test.storedSizes.value("rowHeight").toDouble());
        EXPECT_EQ(settings.value("columns").toList(), test.columns);
        // Only presence is checked here: the dictionary must carry these keys even when the file
        // had none of them.
        for (const char *key : {"fileExportKeys", "iPodExportKeys", "backfillKeys", "exportToHTMLDictionary"})
            EXPECT_TRUE(settings.contains(key)) << key;
    }
}

TEST(DocumentDisplaySettings, WrittenOnlyOnceTheWindowHasLoaded)
{
    LibraryPackage package;
    const QString path = package.filePath(VLDocument::displayFileName);
    const auto document = package.open();
    document->loadWindowDisplayDictionary();
    document->setWindowDisplayValue("splitViewWidth", 240.0);
    // A library opened without a window (the sharing service) never writes its settings.
    EXPECT_FALSE(document->saveWindowDisplayDictionary());
    EXPECT_FALSE(QFile::exists(path));

    // The value set earlier is not lost by the refused save: once the flag is set, the same 240.0
    // is written.
    document->setHasLoadedWindow(true);
    document->updateColumnArray({{"title", 180.0}, {"isbn", 90.0}});
    ASSERT_TRUE(document->saveWindowDisplayDictionary());
    const QVariantMap written = VLPropertyList::fromFile(path).toMap();
    EXPECT_EQ(written.value("splitViewWidth").toDouble(), 240.0);
    // Nothing in this test sets a row height, so the default of 62.0 is written out along with the
    // changed values.
    EXPECT_EQ(written.value("rowHeight").toDouble(), 62.0);
    EXPECT_EQ(written.value("backfillKeys").toList(), QVariantList());
    EXPECT_EQ(written.value("columns").toList().size(), 2);
    // Writing the settings is no change of the library.
    EXPECT_FALSE(document->isDocumentEdited());

    // The second document starts from the package, so the width and the column order it reports
    // come from the saved file.
    document->close();
    const auto reopened = package.open();
    reopened->loadWindowDisplayDictionary();
    EXPECT_EQ(reopened->splitViewWidth().toDouble(), 240.0);
    EXPECT_EQ(reopened->columns().value(0).toMap().value("identifier").toString(), QStringLiteral("title"));
}

TEST(DocumentLayouts, ReadWithTheirFloorsAndWrittenBack)
{
    LibraryPackage package;
    const QString path = package.filePath(VLDocument::layoutsFileName);
    writePropertyList(path,
        QVariantList {QVariantMap {{"fontSize", 0.5}, {"rowHeight", 20.0}}, QStringLiteral("not a layout"),
            QVariantMap {{"name", "Wide"}, {"fontSize", 13.0}, {"rowHeight", -1.0},
                {"columns", QVariantList {QVariantMap {{"identifier", "title"}, {"width", 0.5}}}}}});
    const auto document = package.open();
    document->loadLayoutArray();
    const QList<VLLayout> layouts = document->layouts();
    // The string entry is dropped, so three entries give two layouts and "Wide" moves to index 1.
    // ASSERT stops the test here because at() needs both indexes to exist.
    ASSERT_EQ(layouts.size(), 2);
    EXPECT_EQ(layouts.at(0).name(), QStringLiteral(""));
    // Layout sizes are raised to a floor of 1: 0.5 and -1.0 both become 1.0. The display settings
    // instead fall back to their default for a size of 0 or less.
    EXPECT_EQ(layouts.at(0).fontSize(), 1.0);
    EXPECT_EQ(layouts.at(0).rowHeight(), 20.0);
    // A layout without columns stays empty and does not take over the kind's own columns.
    EXPECT_TRUE(layouts.at(0).columns().isEmpty());
    EXPECT_EQ(layouts.at(1).name(), QStringLiteral("Wide"));
    EXPECT_EQ(layouts.at(1).rowHeight(), 1.0);
    // Widths read from the file are taken as stored.
    EXPECT_EQ(layouts.at(1).columns().value(0).toMap().value("width").toDouble(), 0.5);

    // Unlike the display settings, layouts are saved without setHasLoadedWindow() having been
    // called.
    ASSERT_TRUE(document->saveLayoutArray());
    const QVariantList written = VLPropertyList::fromFile(path).toList();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(1).toMap().value("name").toString(), QStringLiteral("Wide"));
}

TEST(DocumentLayouts, AFileThatIsNoArrayGivesNoLayouts)
{
    // One content is a readable property list with a dictionary at its root, the other does not
    // parse at all. Both are wrapped in QVariant because a braced list in a range-for needs
    // elements of one type.
    for (const QVariant &content : {QVariant(QVariantMap {{"name", "x"}}), QVariant(QByteArray("garbage"))}) {
        LibraryPackage package;
        const QString path = package.filePath(VLDocument::layoutsFileName);
        if (content.typeId() == QMetaType::QByteArray)
            writeBytes(path, content.toByteArray());
        else
            writePropertyList(path, content);
        const auto document = package.open();
        document->loadLayoutArray();
        EXPECT_TRUE(document->layouts().isEmpty());
    }
}

} // namespace
