/*
 * Tests the printing of one item per page, from cutting long texts up to painted pixels. The
 * fitting tests replace real text layout with small measuring functions, so that each overflow is
 * an exact number. The view tests check which texts and labels a page shows, and the controller
 * tests hand over items first and then ask for a page, which loads that page's item into the view.
 * The last test paints a page into an image and reads back its border and margins.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "ScopedTranslation.h"
#include "model/VLAttributeKeys.h"
#include "print/VLLongTextFitting.h"
#include "print/VLSingleItemPrintController.h"
#include "print/VLSingleItemPrintView.h"

namespace {

using Texts = VLLongTextFitting::Texts;

// Joins with single blanks and none at the end, so a text of n four-letter words has 5n - 1
// characters: words(3) has 14.
QString words(int count, const QString &word = QStringLiteral("word"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << word;
    return list.join(QLatin1Char(' '));
}

// Splits at blanks only, so an ellipsis attached to the last word does not count as a word of its
// own.
qsizetype wordCount(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

const QSizeF box(300.0, 100.0);

// Overflows at the ratio on the first measuring, then fits.
VLLongTextFitting::Measure overflowOnce(double ratio)
{
    // The counter is shared because the lambda may be copied: every copy then advances the same
    // count, and only the first call overflows.
    auto calls = std::make_shared<int>(0);
    return [calls, ratio](
               const Texts &) { return QSizeF(box.width(), (*calls)++ == 0 ? box.height() * ratio : box.height()); };
}

// As tall as the texts are long: ten characters a point.
QSizeF byLength(const Texts &texts)
{
    // With this measure the box of height 100 holds 1000 characters.
    qsizetype length = 0;
    for (const QString &text : texts)
        length += text.size();
    return {box.width(), double(length) / 10.0};
}

QPageLayout letter()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
}

} // namespace

TEST(LongTextFitting, TheOverflowRatioSetsHowManyWordsAPassCuts)
{
    struct Case
    {
        double ratio;
        int words;
    };
    for (const Case &row :
        {Case {3.0, 20}, Case {2.0, 20}, Case {1.5, 10}, Case {1.1, 5}, Case {1.05, 1}, Case {1.0, 1}}) {
        EXPECT_EQ(VLLongTextFitting::wordsToCut(row.ratio), row.words) << row.ratio;
        // At 1.0 the first measuring already fits, so no pass would run and there is nothing to
        // count.
        if (row.ratio <= 1.0)
            continue;
        Texts texts {words(40), QString(), QString()};
        // At 1.5 the first measuring gives 150 against 100, ten of the 40 words go, and the second
        // measuring fits: one pass, 30 words left.
        EXPECT_EQ(VLLongTextFitting::fit(texts, box, overflowOnce(row.ratio)), 1) << row.ratio;
        EXPECT_EQ(wordCount(texts.at(0)), 40 - row.words) << row.ratio;
        EXPECT_TRUE(texts.at(0).endsWith(QChar(0x2026)));
    }
}

TEST(LongTextFitting, TextsThatFitStayWhole)
{
    Texts texts {words(3), QStringLiteral("Signed."), QString()};
    const Texts before = texts;
    EXPECT_EQ(VLLongTextFitting::fit(texts, box, byLength), 0);
    EXPECT_EQ(texts, before);
}

TEST(LongTextFitting, TheLongestTextIsCutAndTheDescriptionOnEqualLengths)
{
    Texts equal {words(10, "aaaa"), words(10, "bbbb"), QString()};
    EXPECT_EQ(VLLongTextFitting::entryToCut(equal), VLLongTextFitting::ProductDescription);
    VLLongTextFitting::fit(equal, box, overflowOnce(1.05));
    EXPECT_EQ(wordCount(equal.at(0)), 9);
    EXPECT_EQ(equal.at(1), words(10, "bbbb"));

    // The lengths are 9, 14 and 14: the description is shortest, and the earlier of the two equal
    // entries is chosen.
    Texts notes {words(2), words(3), words(3)};
    EXPECT_EQ(VLLongTextFitting::entryToCut(notes), VLLongTextFitting::Notes);
    // A longer text without a blank gives way to one that can lose a word.
    Texts unbroken {QString(80, QLatin1Char('x')), words(3), QString()};
    EXPECT_EQ(VLLongTextFitting::entryToCut(unbroken), VLLongTextFitting::Notes);
    EXPECT_EQ(VLLongTextFitting::entryToCut(Texts {}), -1);
}

TEST(LongTextFitting, EveryFittingEnds)
{
    // Text without blanks loses characters.
    Texts unbroken {QString(100000, QLatin1Char('x')), QString(), QString()};
    const int passes = VLLongTextFitting::fit(unbroken, box, byLength);
    // The text has to shrink from 100000 to 1000 characters, so this bound holds only if a pass
    // removes far more than a few at a time.
    EXPECT_LT(passes, 40);
    EXPECT_LE(byLength(unbroken).height(), box.height());
    EXPECT_FALSE(unbroken.at(0).isEmpty());

    // A description of many boxes' worth fits in a few passes, and is cut by words, not emptied.
    Texts manyWords {words(20000), words(30), QString()};
    // The description alone has 99999 characters. At 20 words, or about 100 characters, a pass it
    // would take some 990 passes, so large overflows must be cut in bigger steps.
    EXPECT_LT(VLLongTextFitting::fit(manyWords, box, byLength), 60);
    EXPECT_LE(byLength(manyWords).height(), box.height());
    EXPECT_GT(wordCount(manyWords.at(0)), 10);
    EXPECT_TRUE(manyWords.at(0).endsWith(QChar(0x2026)));

    // A box that nothing fits: everything is cut away, and it stops.
    Texts texts {words(200), QStringLiteral("line\nby\nline"), words(5)};
    // The reported height ignores the texts, so fitting can end only by running out of text or of
    // passes; the bound below shows it is the former.
    const auto never = [](const Texts &) { return QSizeF(box.width(), box.height() * 3.0); };
    EXPECT_LT(VLLongTextFitting::fit(texts, box, never), VLLongTextFitting::maximumPasses);
    EXPECT_EQ(texts, Texts {});

    // A box of no height is left clipped at once.
    Texts kept {words(200), QString(), QString()};
    EXPECT_EQ(VLLongTextFitting::fit(kept, QSizeF(300.0, 0.0), byLength), 0);
    EXPECT_EQ(kept.at(0), words(200));
}

TEST(SingleItemPrintView, TheLongTextShowsEachEntryWithTextUnderItsTitle)
{
    LibraryFixture library;
    VLItem *book = library.insertItem();
    book->setValue(VLAttributeKey::productDescription, QStringLiteral("  A desert planet.\n"));
    book->setValue(VLAttributeKey::notes, QStringLiteral("Signed copy."));
    book->setValue(VLAttributeKey::condition, QStringLiteral(" \n\t"));
    const Texts texts = VLSingleItemPrintView::longTextDictionary(*book);
    // The order is description, notes, condition. Surrounding white space is trimmed, so a
    // condition of white space alone becomes empty and gets no title on the page.
    EXPECT_EQ(texts, (Texts {"A desert planet.", "Signed copy.", ""}));
    const auto page = VLSingleItemPrintView::forType(QStringLiteral("Book"));
    ASSERT_TRUE(page);
    page->setTextString(texts);
    EXPECT_EQ(page->longTextView()->document().toPlainText(), "Description\nA desert planet.\nNotes\nSigned copy.");
    page->setTextString(Texts {});
    EXPECT_TRUE(page->longTextView()->document().toPlainText().isEmpty());
}

TEST(SingleItemPrintView, LabelsComeFromThePrintTable)
{
    EXPECT_EQ(VLSingleItemPrintView::valueForUndefinedKey("_Publisher"), "Publisher");
    EXPECT_FALSE(VLSingleItemPrintView::valueForUndefinedKey("_"));
    EXPECT_FALSE(VLSingleItemPrintView::valueForUndefinedKey("Publisher"));
    // The same key gave the English word above, so the label has to be looked up at each call and
    // not kept from the first.
    ScopedTranslation translation({{"Publisher", "Verlag"}, {"Description", "Beschreibung"}}, "Print");
    EXPECT_EQ(VLSingleItemPrintView::valueForUndefinedKey("_Publisher"), "Verlag");
    const auto page = VLSingleItemPrintView::forType(QStringLiteral("Book"));
    page->setTextString(Texts {"Text", "", ""});
    EXPECT_EQ(page->longTextView()->document().toPlainText(), "Beschreibung\nText");
}

TEST(SingleItemPrintView, EveryKindHasAPageAndNoOtherTypeHasOne)
{
    for (const QString type : {"Book", "Album", "Movie", "Comic"}) {
        const auto page = VLSingleItemPrintView::forType(type);
        ASSERT_TRUE(page) << type.toStdString();
        EXPECT_GE(page->rows().size(), 10) << type.toStdString();
    }
    EXPECT_FALSE(VLSingleItemPrintView::forType(QStringLiteral("Game")));
    VLSingleItemPrintController none(QStringLiteral("Game"), letter());
    EXPECT_EQ(none.pageCount(), 0);
}

TEST(SingleItemPrintController, EachPageShowsItsOwnItemInOrder)
{
    LibraryFixture library;
    QList<VLItem *> items;
    for (const QString title : {"Dune", "Emma", "Ulysses"}) {
        items.append(library.insertItem());
        items.last()->setValue(VLAttributeKey::title, title);
        items.last()->setValue(VLAttributeKey::publisher, title + QStringLiteral(" Press"));
    }
    VLSingleItemPrintController controller(QStringLiteral("Book"), letter());
    controller.handleItems(items);
    ASSERT_EQ(controller.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        // Called for its effect, not its result: it makes the controller's view show this page's
        // item, so the checks must follow it.
        controller.rectForPage(page);
        EXPECT_EQ(controller.view()->item(), items.at(page));
        EXPECT_EQ(controller.view()->titleText(), items.at(page)->value(VLAttributeKey::title).toString());
        EXPECT_TRUE(
            controller.view()->valueTexts().contains(items.at(page)->value(VLAttributeKey::publisher).toString()));
    }
}

TEST(SingleItemPrintController, ALongTextIsCutToItsBoxOnThePage)
{
    LibraryFixture library;
    VLItem *book = library.insertItem();
    book->setValue(VLAttributeKey::title, QStringLiteral("Dune"));
    book->setValue(VLAttributeKey::productDescription, words(1500));
    book->setValue(VLAttributeKey::notes, QStringLiteral("Short note."));
    VLSingleItemPrintController controller(QStringLiteral("Book"), letter());
    controller.handleItems({book});
    controller.rectForPage(0);
    VLLongTextBox *box = controller.view()->longTextView();
    ASSERT_GT(box->height(), 100);
    EXPECT_LE(box->usedSize().height(), box->height());
    const QString shown = box->document().toPlainText();
    EXPECT_TRUE(shown.startsWith("Description\nword word"));
    // The ellipsis ends the description while the short note stays whole, since the longest text
    // is the one cut.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026\nNotes\nShort note.")));
}

TEST(SingleItemPrintController, EveryPageHasALightBorderInsideItsMargin)
{
    LibraryFixture library;
    VLItem *book = library.insertItem();
    book->setValue(VLAttributeKey::title, QStringLiteral("Dune"));
    book->setValue(VLAttributeKey::publisher, QStringLiteral("Chilton"));
    book->setValue(VLAttributeKey::notes, QStringLiteral("Chilton notes"));
    VLSingleItemPrintController controller(QStringLiteral("Book"), letter());
    controller.handleItems({book});
    // Letter paper is 612 by 792 points, so one pixel stands for one point and coordinates can be
    // compared directly.
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    controller.drawPage(painter, 0);
    painter.end();
    // Along the border's straight edges (x 36 and 576, y 36 and 756).
    for (const QPoint point : {QPoint(36, 400), QPoint(576, 400), QPoint(300, 36), QPoint(300, 756)}) {
        const QColor color = page.pixelColor(point);
        EXPECT_NE(color, QColor(Qt::white)) << point.x() << "," << point.y();
        EXPECT_GT(color.value(), 200) << point.x() << "," << point.y();
    }
    for (const QRect margin :
        {QRect(0, 0, 612, 34), QRect(0, 758, 612, 34), QRect(0, 0, 34, 792), QRect(578, 0, 34, 792)}) {
        // QRect's bottom and right are the last row and column inside it, hence <=: a height of 34
        // from 0 ends at 33, short of the border at 36.
        for (int y = margin.top(); y <= margin.bottom(); y += 3)
            for (int x = margin.left(); x <= margin.right(); x += 3)
                ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
}
