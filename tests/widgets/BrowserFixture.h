/*
 * Feeds a VLBrowser from plain arrays that a test edits directly, so that browser tests need no
 * library. The browser pulls its rows, cells, titles and counts through the delegate overrides,
 * and what it reports back is appended to one list of short strings that tests compare whole.
 * BrowserFixture ties the two together in one window. Its load() makes the browser read column 0
 * and then empties the list, so that a test hears only what it causes itself.
 */
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserDelegate.h"
#include "widgets/VLBrowserMatrix.h"

namespace VLTest {

// A library window's filter view in a few arrays: attributes, the values of the chosen one with
// their counts, and everything the browser says written down.
class FakeBrowserOwner : public VLBrowserDelegate
{
public:
    int numberOfRowsInColumn(VLBrowser *browser, int column) override
    {
        if (column == 0)
            return int(attributes.size());
        // The values hang on the attribute: while column 0 has no selection (-1), column 1 has no
        // rows.
        return browser->selectedRowInColumn(0) >= 0 ? int(values.size()) : 0;
    }

    VLBrowserCellContents contentsOfCell(VLBrowser *, int column, int row) override
    {
        if (column == 0)
            return {attributes.value(row), {}, 0, 0, false};
        // Lists shorter than the values are allowed. A missing count becomes 0, and a row past the
        // end of totals takes the common total: with totals {10} and total 40, row 0 gets 10 and
        // row 1 gets 40.
        VLBrowserCellContents contents {
            values.value(row), {}, quint64(counts.value(row)), row < totals.size() ? totals.at(row) : total, true};
        if (row < pictures.size())
            contents.picture = pictures.at(row);
        // A picture takes the place of the title, so a cell never carries both.
        if (!contents.picture.isNull())
            contents.title.clear();
        return contents;
    }

    QString titleOfColumn(VLBrowser *, int column) override
    {
        return column == 0 ? QStringLiteral("Filter") : valueTitle;
    }

    QVariantMap filterDictionary() override { return filters; }

    std::optional<VLBrowserCounts> filterCountDictionary() override
    {
        // Counted before the early return, so that a request answered with nothing is counted too.
        ++countRequests;
        if (!hasCounts)
            return std::nullopt;
        VLBrowserCounts answer;
        answer.counts.assign(counts.begin(), counts.end());
        // With max at -1 the counts 12, 3 and 40 give 40. The check for an empty list keeps the
        // end iterator from being dereferenced.
        answer.max = max >= 0 ? max : (counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end()));
        answer.type = type;
        return answer;
    }

    void itemBrowserChanged(VLBrowser *browser) override
    {
        heard.append(QStringLiteral("changed %1").arg(browser->selectedRowInColumn(1)));
    }

    bool tabFromView(QWidget *) override
    {
        heard.append(QStringLiteral("tab"));
        return answersOptional;
    }
    bool moveInDirection(const QString &direction, QWidget *) override
    {
        heard.append(QStringLiteral("move ") + direction);
        return answersOptional;
    }
    bool arrowFromView(QWidget *, Qt::Key arrow) override
    {
        // The key is written in base 16, so Qt::Key_Up reads "arrow 1000013".
        heard.append(QStringLiteral("arrow %1").arg(int(arrow), 0, 16));
        return answersOptional;
    }
    bool processTypeAheadString(const QString &text, QObject *) override
    {
        heard.append(QStringLiteral("type ") + text);
        return answersOptional;
    }

    QStringList attributes {QStringLiteral("Authors"), QStringLiteral("Genre"), QStringLiteral("Read")};
    QStringList values {QStringLiteral("Fantasy"), QStringLiteral("History"), QStringLiteral("Poetry")};
    QList<qint64> counts {12, 3, 40};
    QList<QImage> pictures;
    quint64 total = 40;
    QList<quint64> totals; // per row, before the common total
    qint64 max = -1; // -1: the largest count
    QString type = QStringLiteral("string");
    QString valueTitle = QStringLiteral("Genre");
    QVariantMap filters;
    bool hasCounts = true;
    // Returned by the four handlers above after they have recorded the message, so a refused
    // message is still heard.
    bool answersOptional = true;
    int countRequests = 0;
    QStringList heard;
};

// A browser in a window of its own, loaded from the fake owner.
class BrowserFixture
{
public:
    explicit BrowserFixture(QSize size = QSize(400, 120))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        browser = new VLBrowser;
        layout->addWidget(browser);
        browser->setDelegate(&owner);
        window.resize(size);
        // The layout does not size the browser until the window is shown, and many tests never
        // show it; this gives it its size at once.
        browser->resize(size);
    }

    void load()
    {
        browser->loadColumnZero();
        owner.heard.clear();
    }

    // False when the window did not become active in time; tests that depend on focus stop there.
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QImage picture() { return browser->grab().toImage(); }

    QWidget window;
    VLBrowser *browser;
    FakeBrowserOwner owner;
};

} // namespace VLTest
