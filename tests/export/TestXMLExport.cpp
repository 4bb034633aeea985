/*
 * Checks the XML that VLExportToXMLController writes for chosen items of a document. Each test
 * opens a document from its own LibraryPackage, gives the controller the oids to export and then
 * asks for the string. The book tests first insert their items through change() and carry only the
 * oids out of it; they read the result back with QXmlStreamReader instead of comparing text.
 */
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "LibraryPackage.h"
#include "export/VLExportToXMLController.h"
#include "model/VLItem.h"
#include "model/VLList.h"

TEST(XMLExport, AMusicExportWithoutItemsIsTheRootElementAlone)
{
    LibraryPackage package(VLDocumentKind::album());
    const std::unique_ptr<VLDocument> music = package.open();
    ASSERT_TRUE(music);
    VLExportToXMLController kind(*music);
    // The oid matches no item, so the list is not empty but the export is.
    kind.setOids({QStringLiteral("no-such-oid")});
    EXPECT_EQ(kind.exportString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<albums>\n</albums>");
}

TEST(XMLExport, TwoBooksReadBackAsTwoBookElementsInOidOrder)
{
    LibraryPackage package;
    QStringList oids;
    package.change([&oids](VLManagedObjectContext &context) {
        for (const char *title : {"Fish & Chips <Tales>", "Zero"}) {
            auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            book->setValue(QStringLiteral("title"), QString::fromUtf8(title));
            // Prepending reverses the order of creation: oids ends as Zero, Fish, so the titles
            // expected below show that the export follows the list given.
            oids.prepend(book->oid());
        }
    });
    const std::unique_ptr<VLDocument> books = package.open();
    ASSERT_TRUE(books);
    VLExportToXMLController kind(*books);
    kind.setOids({oids.at(0), QStringLiteral("no-such-oid"), oids.at(1)});

    QXmlStreamReader reader(kind.exportString());
    QStringList elements;
    QStringList titles;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText() also consumes the end tag, so titles never reach elements.
        if (reader.name() == QLatin1String("title"))
            titles.append(reader.readElementText());
        else
            elements.append(reader.name().toString());
    }
    // atEnd() is also true after a parse error, so without this check malformed XML would only
    // show as short lists.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(elements.value(0), "books");
    EXPECT_EQ(elements.count("book"), 2);
    EXPECT_EQ(titles, (QStringList {"Zero", "Fish & Chips <Tales>"}));
}

// A title may hold what XML cannot carry (a text import, a fetched "&#1;"); the export leaves it out
// and reads back whole.
TEST(XMLExport, ATitleWithACharacterXmlCannotCarryReadsBackWithoutIt)
{
    LibraryPackage package;
    QString oid;
    package.change([&oid](VLManagedObjectContext &context) {
        auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        // Dropping U+0001, U+001B and U+FFFF leaves "Du" and "ne", hence "Dune".
        book->setValue(QStringLiteral("title"), QStringLiteral("Du\u0001ne\u001b\uffff"));
        oid = book->oid();
    });
    const std::unique_ptr<VLDocument> books = package.open();
    ASSERT_TRUE(books);
    VLExportToXMLController kind(*books);
    kind.setOids({oid});
    QXmlStreamReader reader(kind.exportString());
    QStringList titles;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("title"))
            titles.append(reader.readElementText());
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(titles, QStringList {QStringLiteral("Dune")});
}
