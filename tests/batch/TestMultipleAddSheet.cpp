#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "BatchLibrary.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "batch/VLCodeListFile.h"
#include "foundation/ApplicationCategory.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLPrivateDrag.h"

namespace {

const QString dune = QStringLiteral("0441172717");
const QString emma = QStringLiteral("0306406152");
const QString penguin = QStringLiteral("0140449132");
// A CueCat reader's output for the book barcode 9781843549161.
const QString cueCatOutput = QStringLiteral(".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.");

class MultipleAddSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        ASSERT_NE(library.openSheet(), nullptr);
        ASSERT_TRUE(library.dialog()->isVisible());
    }

    QString writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    BatchLibrary library;
    QTemporaryDir folder;
};

TEST(MultipleAddCommand, IsOffUntilTheSheetIsRegistered)
{
    BatchLibrary library;
    ASSERT_NE(library.open(), nullptr);
    const int tag = int(VLMenuTag::AddMultipleItems);
    EXPECT_TRUE(*library.window->validateMenuItem(tag));
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::multipleItemAddControllerName);
    EXPECT_FALSE(*library.window->validateMenuItem(tag));
    VLBatchSheets::registerSheets(VLSheetRegistry::shared());
    EXPECT_TRUE(*library.window->validateMenuItem(tag));
}

TEST_F(MultipleAddSheet, ABookSheetShowsTheBookCodes)
{
    QHeaderView *header = library.table()->horizontalHeader();
    QStringList titles;
    for (int column = 0; column < header->count(); ++column)
        titles << library.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList {"ISBN", "LCCN", "Status"}));
    EXPECT_EQ(library.control<QLabel>("codeLabelField")->text(), "ISBN/LCCN");
    auto *panelHeader = library.control<VLPanelHeaderView>("panelHeaderView");
    EXPECT_EQ(panelHeader->title(), "Add Multiple Books");
    EXPECT_FALSE(panelHeader->icon().isNull());
    EXPECT_EQ(library.control<QComboBox>("addNowLaterButton")->currentIndex(), VLMultipleItemAddController::AddNow);
}

TEST_F(MultipleAddSheet, TypedCodesBecomeRowsOrBeepAndStay)
{
    struct Case
    {
        const char *name;
        QString typed;
        QStringList isbns;
        QString sound;
        QString fieldAfter;
    };
    const Case cases[] = {
        {"a new code", emma, {emma}, VLNamedSounds::scanBeep, ""},
        {"surrounding blanks are trimmed", "  " + dune + " ", {emma, dune}, VLNamedSounds::scanBeep, ""},
        {"a duplicate", emma, {emma, dune}, VLNamedSounds::systemBeep, emma},
        {"no code of the kind", "hello", {emma, dune}, VLNamedSounds::systemBeep, "hello"},
        {"CueCat output is decoded", cueCatOutput, {emma, dune, "1843549166"}, VLNamedSounds::scanBeep, ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        library.sounds.clear();
        library.typeCode(test.typed);
        EXPECT_EQ(library.column("isbn"), test.isbns);
        EXPECT_EQ(library.sounds, QStringList {test.sound});
        EXPECT_EQ(library.codeField()->text(), test.fieldAfter);
    }
    EXPECT_EQ(library.column("status"), QStringList(3, VLMultipleAddTableModel::newStatus));
}

TEST_F(MultipleAddSheet, ScannerAndPhoneCodesAreTakenSilentlyAndAcknowledgedOnce)
{
    EXPECT_EQ(library.scan.scannerUsers, 1);
    EXPECT_EQ(library.scan.phoneUsers, 1);
    BatchLibrary::postScan(emma, "v1");
    BatchLibrary::postScan(emma, "v2");
    EXPECT_EQ(library.column("isbn"), QStringList {emma});
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
    EXPECT_EQ(library.scan.acknowledged, (QStringList {"v1", "v2"}));

    // The phone service posts on its own thread.
    QThread *poster = QThread::create([this] {
        QObject otherLibrary;
        BatchLibrary::postPhone(penguin, &otherLibrary);
        BatchLibrary::postPhone(QStringLiteral("0441172717"), library.document);
    });
    poster->start();
    poster->wait();
    delete poster;
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return library.model()->rowCount() == 2; }));
    EXPECT_EQ(library.column("isbn"), (QStringList {emma, dune})) << "another library's phone code is not taken";
    BatchLibrary::postPhone(dune, library.document);
    EXPECT_EQ(library.model()->rowCount(), 2);
    EXPECT_EQ(library.sounds, (QStringList {VLNamedSounds::scanBeep, VLNamedSounds::scanBeep}));

    // Closing ends the sheet's own use only, and the sheet hears no more codes.
    library.clickCancel();
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.scan.scannerUsers, 0);
    EXPECT_EQ(library.scan.phoneUsers, 0);
    BatchLibrary::postScan(penguin, "v3");
    EXPECT_EQ(library.scan.acknowledged, (QStringList {"v1", "v2"}));
}

TEST(MultipleAddWithoutScanServices, TypingStillWorks)
{
    BatchLibrary library(VLDocumentKind::book(), false);
    ASSERT_NE(library.open(), nullptr);
    ASSERT_NE(library.openSheet(), nullptr);
    BatchLibrary::postScan(emma, "v1");
    EXPECT_EQ(library.model()->rowCount(), 0);
    library.typeCode(emma);
    EXPECT_EQ(library.column("isbn"), QStringList {emma});
}

TEST_F(MultipleAddSheet, DroppedFilesAddTheirNewCodesInFileOrderSilently)
{
    const QString lines = writeFile("codes.txt", (dune + "\n\n   \nnot a code\r\n" + dune + "\r\n" + emma + "\r" + "85000002\n").toUtf8());
    EXPECT_TRUE(library.dropUrl(QUrl::fromLocalFile(lines)));
    EXPECT_EQ(library.column("isbn"), (QStringList {dune, emma, ""}));
    EXPECT_EQ(library.column("lccn"), (QStringList {"", "", "85000002"}));
    EXPECT_TRUE(library.sounds.isEmpty());

    QDir(folder.path()).mkdir("folder.txt");
    struct Case
    {
        const char *name;
        QString path;
        bool taken;
    };
    const Case cases[] = {
        {"upper-case extension", writeFile("codes.TXT", penguin.toUtf8()), false},
        {"a folder", folder.filePath("folder.txt"), false},
        {"invalid UTF-8", writeFile("broken.text", penguin.toUtf8() + "\n\xff\xfe\n"), false},
        {"an empty file", writeFile("empty.txt", {}), false},
        {"a missing file", folder.filePath("missing.txt"), false},
        {"a picture without extension", writeFile("picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), false},
        {"plain text without extension", writeFile("list", penguin.toUtf8() + "\n"), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(library.dropUrl(QUrl::fromLocalFile(test.path)), test.taken);
    }
    EXPECT_EQ(library.column("isbn"), (QStringList {dune, emma, "", penguin}));
    EXPECT_TRUE(library.sounds.isEmpty());
}

TEST_F(MultipleAddSheet, ALaterFileAddsOnlyTheCodesNotYetInTheTable)
{
    library.typeCode(emma);
    const QString lines = writeFile("more.txt", (penguin + "\n" + emma + "\n" + dune + "\n" + penguin).toUtf8());
    EXPECT_TRUE(library.dropUrl(QUrl::fromLocalFile(lines)));
    EXPECT_EQ(library.column("isbn"), (QStringList {emma, penguin, dune}));
    EXPECT_TRUE(library.dropUrl(QUrl::fromLocalFile(lines)));
    EXPECT_EQ(library.model()->rowCount(), 3);
}

TEST_F(MultipleAddSheet, ARowHoldsOnlyItsCodesAsText)
{
    VLMultipleAddTableModel *model = library.model();
    struct Case
    {
        const char *name;
        QVariantMap codeDictionary;
        bool added;
        QVariantMap codes;
    };
    const Case cases[] = {
        {"other keys are left out", {{"isbn", emma}, {"title", "Emma"}}, true, {{"isbn", emma}}},
        {"the same code again", {{"isbn", emma}}, false, {}},
        {"a number becomes its text", {{"lccn", 85000002}}, true, {{"lccn", "85000002"}}},
        {"an empty code is none", {{"isbn", ""}, {"upc", "123456789012"}}, true, {{"upc", "123456789012"}}},
        {"no code at all", {{"title", "Emma"}}, false, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const int before = model->rowCount();
        EXPECT_EQ(model->addCode(test.codeDictionary), test.added);
        ASSERT_EQ(model->rowCount(), before + (test.added ? 1 : 0));
        if (test.added) {
            EXPECT_EQ(model->codesAt(model->rowCount() - 1), test.codes);
            EXPECT_TRUE(model->hasCode(test.codeDictionary));
        }
    }
    // Each row is found again by its key.
    const QStringList keys = model->rowKeys();
    EXPECT_EQ(keys, (QStringList {emma + "_____", "_85000002____", "__123456789012___"}));
    model->setStatus(keys.at(1), QStringLiteral("ok"));
    EXPECT_EQ(library.column("status"), (QStringList {"-", "ok", "-"}));
}

// Codes of any characters and length are kept, shown, told apart and found again as they came,
// and each row keeps its status while rows are added and removed around it.
TEST_F(MultipleAddSheet, EveryCodeIsKeptAsItCame)
{
    VLMultipleAddTableModel *model = library.model();
    const QString longest(65535, QLatin1Char('7'));
    const QString tooLong = longest + QStringLiteral("8");
    struct Case
    {
        const char *name;
        QString key;
        QString code;
        bool added;
    };
    const Case cases[] = {
        {"digits", "isbn", emma, true},
        {"Latin-1 beyond ASCII", "isbn", QStringLiteral("Düné ÿ"), true},
        {"other characters", "isbn", QStringLiteral("\u66f8\u7c4d-12\u00e9"), true},
        {"a character outside the basic plane", "lccn", QStringLiteral("85\U0001F4DA"), true},
        {"the longest kept as text", "upc", longest, true},
        {"one character longer", "upc", tooLong, true},
        {"other characters again", "isbn", QStringLiteral("\u66f8\u7c4d-12\u00e9"), false},
        {"one character longer again", "upc", tooLong, false},
        {"Latin-1 again", "isbn", QStringLiteral("Düné ÿ"), false},
        {"the same text under another key", "lccn", QStringLiteral("Düné ÿ"), true},
        {"a control character", "isbn", QStringLiteral("12	34"), true},
    };
    QStringList statuses;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QVariantMap codes {{test.key, test.code}};
        EXPECT_EQ(model->addCode(codes), test.added);
        EXPECT_TRUE(model->hasCode(codes));
        if (!test.added)
            continue;
        const int row = model->rowCount() - 1;
        statuses << "-";
        EXPECT_EQ(model->codesAt(row), codes);
        EXPECT_EQ(model->codeAt(row, test.key), test.code);
        const int column = int(model->columnCount()) - 1;
        for (int shown = 0; shown < column; ++shown) {
            const QString identifier = model->columnIdentifier(shown);
            EXPECT_EQ(model->index(row, shown).data().toString(), identifier == test.key ? test.code : QString());
        }
        // A status set now stays with its row, whatever comes after.
        if (row % 2 == 1) {
            model->setStatus(model->rowKeys().at(row), QStringLiteral("ok"));
            statuses.last() = "ok";
        }
        EXPECT_EQ(model->index(row, column).data().toString(), statuses.last());
    }
    EXPECT_EQ(library.column("status"), statuses);

    const QStringList codes = library.column("isbn");
    model->removeRowAt(1);
    statuses.removeAt(1);
    EXPECT_EQ(library.column("status"), statuses);
    EXPECT_FALSE(model->hasCode({{"isbn", QStringLiteral("Düné ÿ")}}));
    EXPECT_TRUE(model->hasCode({{"upc", tooLong}}));
    EXPECT_EQ(model->addCodes({{{"isbn", dune}}, {{"isbn", emma}}, {{"isbn", QStringLiteral("Düné ÿ")}}}), 2);
    EXPECT_EQ(library.column("status"), statuses + QStringList({"-", "-"}));
    EXPECT_EQ(library.column("isbn"), codes.mid(0, 1) + codes.mid(2) + QStringList({dune, QStringLiteral("Düné ÿ")}));
}

// A row of several codes is one row, told apart from a row of any one of them, and found again
// after another row is removed.
TEST_F(MultipleAddSheet, SeveralCodesMakeOneRow)
{
    VLMultipleAddTableModel *model = library.model();
    const QVariantMap both {{"isbn", dune}, {"lccn", "85000002"}};
    const QVariantMap isbnAlone {{"isbn", dune}};
    struct Case
    {
        const char *name;
        QVariantMap codeDictionary;
        bool added;
    };
    const Case cases[] = {
        {"both codes", both, true},
        {"both codes again", both, false},
        {"one of them alone", isbnAlone, true},
        {"that one again", isbnAlone, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(model->addCode(test.codeDictionary), test.added);
        EXPECT_TRUE(model->hasCode(test.codeDictionary));
    }
    EXPECT_EQ(model->codesAt(0), both);
    EXPECT_EQ(library.column("isbn"), (QStringList {dune, dune}));
    EXPECT_EQ(library.column("lccn"), (QStringList {"85000002", ""}));
    EXPECT_EQ(model->rowKeys(), (QStringList {dune + "_85000002____", dune + "_____"}));
    model->setStatus(dune + "_85000002____", QStringLiteral("ok"));
    EXPECT_EQ(library.column("status"), (QStringList {"ok", "-"}));

    model->removeRowAt(0);
    EXPECT_FALSE(model->hasCode(both));
    EXPECT_FALSE(model->addCode(isbnAlone));
    model->setStatus(dune + "_____", QStringLiteral("ok"));
    EXPECT_EQ(library.column("status"), (QStringList {"ok"}));
    EXPECT_TRUE(model->addCode(both));
    EXPECT_EQ(library.column("lccn"), (QStringList {"", "85000002"}));
}

// With thousands of rows, many meet in the index, which grows while rows are added one at a time
// and in a list, and is made again when a row is removed: each row is still found by its codes,
// and told apart from the same text under another code key.
TEST_F(MultipleAddSheet, EveryRowAmongThousandsIsFoundByItsCodes)
{
    VLMultipleAddTableModel *model = library.model();
    const auto isbn = [](int number) { return QVariantMap {{"isbn", QString::number(number)}}; };
    const auto lccn = [](int number) { return QVariantMap {{"lccn", QString::number(number)}}; };
    const int typed = 300;
    const int listed = 2000;
    for (int number = 0; number < typed; ++number)
        ASSERT_TRUE(model->addCode(isbn(number)));
    QList<QVariantMap> list;
    for (int number = 0; number < listed; ++number)
        list << isbn(number) << lccn(number) << isbn(number);
    EXPECT_EQ(model->addCodes(list), 2 * listed - typed);

    QList<QVariantMap> expected;
    for (int number = 0; number < typed; ++number)
        expected << isbn(number);
    for (int number = 0; number < listed; ++number) {
        if (number >= typed)
            expected << isbn(number);
        expected << lccn(number);
    }
    QList<QVariantMap> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->codesAt(row);
    EXPECT_EQ(rows, expected);

    model->removeRowAt(0);
    QList<QVariantMap> lost;
    for (int number = 0; number < listed; ++number) {
        for (const QVariantMap &codes : {isbn(number), lccn(number)}) {
            if (!model->hasCode(codes) && codes != isbn(0))
                lost << codes;
        }
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " rows not found";
    EXPECT_FALSE(model->hasCode(isbn(0)));
    EXPECT_FALSE(model->hasCode(isbn(listed)));
    EXPECT_FALSE(model->addCode(lccn(0)));
    EXPECT_TRUE(model->addCode(isbn(0)));
    EXPECT_EQ(model->rowCount(), 2 * listed);
}

// A list may hold more codes than it seemed to (a file of CR line ends has one line by its
// newlines): the index grows under the rows not yet inserted, and each is still found once.
TEST_F(MultipleAddSheet, AListLongerThanExpectedIsIndexedWhole)
{
    VLMultipleAddTableModel *model = library.model();
    const auto isbn = [](int number) { return QVariantMap {{"isbn", QString::number(number)}}; };
    const int listed = 3000;
    int made = 0;
    const qsizetype added = model->addCodes(1, [&](QVariantMap &codes) {
        if (made == 2 * listed)
            return false;
        codes = isbn(made++ % listed);
        return true;
    });
    EXPECT_EQ(added, listed);
    ASSERT_EQ(model->rowCount(), listed);
    QList<int> wrong;
    for (int number = 0; number < listed; ++number) {
        if (model->codesAt(number) != isbn(number) || !model->hasCode(isbn(number)))
            wrong << number;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " rows wrong or not found";
}

TEST_F(MultipleAddSheet, AFileOverTheSizeLimitIsRefusedUnread)
{
    QFile big(folder.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(VLCodeListFile::sizeLimit + 1));
    big.close();
    EXPECT_FALSE(library.dropUrl(QUrl::fromLocalFile(big.fileName())));
    EXPECT_EQ(library.model()->rowCount(), 0);
}

TEST_F(MultipleAddSheet, ADroppedLinkHoldingACodeIsAddedAsTyped)
{
    EXPECT_TRUE(library.dropUrl(QUrl("https://www.amazon.com/dp/0306406152/ref=nosim")));
    EXPECT_EQ(library.column("isbn"), QStringList {emma});
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
    // Plain text is read as a link.
    QMimeData text;
    text.setText("https://www.amazon.com/dp/0306406152/ref=nosim");
    library.sounds.clear();
    EXPECT_TRUE(library.drop(text));
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::systemBeep});
    EXPECT_FALSE(library.dropUrl(QUrl("https://example.org/nothing-here")));
    EXPECT_EQ(library.model()->rowCount(), 1);
}

// A book's shop link, dropped or typed, is added as the ISBN its product page tells once the page
// is read; the sheet goes on meanwhile. A page that tells none gives a beep.
TEST_F(MultipleAddSheet, AShopLinkIsAddedAsTheIsbnItsPageTells)
{
    VLTest::LoopbackHttpServer server;
    VLTest::SiteHostsOverride hosts {{QStringLiteral("Submarino")}, server.baseUrl()};
    const QByteArray page = VLTest::fixtureData(QStringLiteral("foundation/submarino-product.html"));
    const auto product = [&server](const char *number) {
        return server.baseUrl().toString()
            + QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=%1&ref=home")
                  .arg(QLatin1String(number));
    };
    const auto target = [](const char *number) {
        return QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=%1")
            .arg(QLatin1String(number));
    };
    server.setPage(target("4201"), page);
    server.setPage(target("4202"), "<html>Produto</html>");
    server.setPage(target("4203"), "<li><strong>ISBN: </strong>0441172717</li>");

    EXPECT_TRUE(library.dropUrl(QUrl(product("4201"))));
    EXPECT_EQ(library.model()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.model()->rowCount() == 1; }));
    EXPECT_EQ(library.column("isbn"), QStringList {"8535902775"});
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});

    // Plain text is read as a link.
    QMimeData text;
    text.setText(product("4202"));
    library.sounds.clear();
    EXPECT_TRUE(library.drop(text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library.sounds.isEmpty(); }));
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::systemBeep});

    library.sounds.clear();
    library.typeCode(product("4203"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.model()->rowCount() == 2; }));
    EXPECT_EQ(library.column("isbn"), (QStringList {"8535902775", dune}));
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
}

TEST_F(MultipleAddSheet, ADragFromInsideTheProgramIsRefused)
{
    const QString path = writeFile("codes.txt", emma.toUtf8());
    VLPrivateDrag::setSource(library.window);
    EXPECT_FALSE(library.dropUrl(QUrl::fromLocalFile(path)));
    VLPrivateDrag::setSource(nullptr);
    EXPECT_TRUE(library.dropUrl(QUrl::fromLocalFile(path)));
}

TEST_F(MultipleAddSheet, DeleteRemovesTheSelectedRow)
{
    for (const QString &code : {emma, dune, penguin})
        library.typeCode(code);
    library.table()->setFocus();
    library.table()->selectRow(1);
    QTest::keyClick(library.table(), Qt::Key_Delete);
    EXPECT_EQ(library.column("isbn"), (QStringList {emma, penguin}));
    // The removed code can come back.
    library.typeCode(dune);
    EXPECT_EQ(library.column("isbn"), (QStringList {emma, penguin, dune}));
}

TEST_F(MultipleAddSheet, LaterMakesCodeOnlyItemsInRowOrder)
{
    const qsizetype before = library.document->mainList()->itemOids().size();
    for (const QString &code : {emma, dune, QStringLiteral("85000002")})
        library.typeCode(code);
    library.chooseLater();
    library.clickAdd();
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.dialog()->result(), QDialog::Accepted);

    const QStringList oids = library.document->mainList()->itemOids();
    ASSERT_EQ(oids.size(), before + 3);
    // Each new item goes to the front, so the last row's item comes first.
    QStringList isbns;
    QStringList lccns;
    for (int index = 2; index >= 0; --index) {
        VLItem *item = library.document->itemForOid(oids.at(index));
        isbns << item->value("isbn").toString();
        lccns << item->value("lccn").toString();
        EXPECT_TRUE(item->value("title").toString().isEmpty());
    }
    EXPECT_EQ(isbns, (QStringList {emma, dune, ""}));
    EXPECT_EQ(lccns, (QStringList {"", "", "85000002"}));
    EXPECT_TRUE(library.window->statisticsTextField()->text().contains(
        library.document->itemDescriptionStringForCount(before + 3)))
        << library.window->statisticsTextField()->text().toStdString();
}

TEST_F(MultipleAddSheet, AnEmptyTableAddsNothing)
{
    const qsizetype before = library.document->mainList()->itemOids().size();
    // "now" starts nothing and the sheet stays.
    library.clickAdd();
    EXPECT_TRUE(library.dialog()->isVisible());
    EXPECT_FALSE(library.sheet()->isFetching());
    // "later" closes with nothing added.
    library.chooseLater();
    library.clickAdd();
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.document->mainList()->itemOids().size(), before);
}

TEST_F(MultipleAddSheet, ClearingEmptiesTheTableForTheNextOpening)
{
    library.typeCode(emma);
    library.codeField()->setText("draft");
    library.chooseLater();
    library.clickCancel();
    EXPECT_EQ(library.dialog()->result(), QDialog::Rejected);
    ASSERT_NE(library.openSheet(), nullptr);
    EXPECT_EQ(library.model()->rowCount(), 0);
    EXPECT_EQ(library.codeField()->text(), "");
    EXPECT_EQ(library.control<QComboBox>("addNowLaterButton")->currentIndex(), VLMultipleItemAddController::AddNow);
    EXPECT_EQ(library.scan.scannerUsers, 1);
}

TEST_F(MultipleAddSheet, TheSheetIsLaidOutAroundItsBand)
{
    auto *panel = qobject_cast<VLGradientPanel *>(library.dialog());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gradientHeaderHeight(), 77.0);
    const QImage background = panel->background();
    // The band is darker than the panel below it.
    EXPECT_LT(qGray(background.pixel(background.width() / 2, 70)), qGray(background.pixel(background.width() / 2, 84)));

    const QRect cancel = library.control<QPushButton>("cancelButton")->geometry();
    const QRect add = library.control<QPushButton>("addButton")->geometry();
    EXPECT_GE(cancel.width(), 108);
    EXPECT_GE(add.width(), 108);
    EXPECT_EQ(add.right(), panel->width() - 20 - 1);
    EXPECT_LT(cancel.left(), add.left());

    const QRect label = library.control<QLabel>("codeLabelField")->geometry();
    const QRect field = library.codeField()->geometry();
    const QRect button = library.control<QPushButton>("addToListButton")->geometry();
    EXPECT_LT(label.right(), field.left());
    EXPECT_LT(field.right(), button.left());
    EXPECT_LE(button.right(), panel->width() - 20);
    EXPECT_GT(library.table()->geometry().top(), 77);
}

TEST_F(MultipleAddSheet, FinishedRowsTakeTheLooksGrey)
{
    library.typeCode(emma);
    library.typeCode(dune);
    library.model()->setStatus(library.model()->rowKeys().first(), QStringLiteral("ok"));
    const QModelIndex finished = library.model()->index(0, 0);
    const QModelIndex waiting = library.model()->index(1, 0);
    const QColor grey = VLNamedColors::color(
        VLCategory::isLightAppearance() ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray);
    EXPECT_EQ(finished.data(Qt::ForegroundRole).value<QColor>(), grey);
    EXPECT_EQ(waiting.data(Qt::ForegroundRole).value<QColor>(), VLNamedColors::color(VLNamedColors::Name::Label));
    library.model()->setStatus(library.model()->rowKeys().at(1), QStringLiteral("no data"));
    EXPECT_EQ(waiting.data(Qt::ForegroundRole).value<QColor>(), grey);
}

} // namespace
