#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <Qt>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class VLBrowser;

// What one cell of the column browser shows. Column 0 holds branches (the attributes), column 1
// leaves (the values, each with its item count and the count the bar is scaled against). Rating
// values carry a picture and no title.
struct VLBrowserCellContents
{
    QString title;
    QImage picture;
    quint64 amount = 0;
    quint64 total = 0;
    bool isLeaf = false;
};

// The item counts of the values of column 1, for the histogram in its title strip.
struct VLBrowserCounts
{
    std::vector<qint64> counts; // one per row of column 1, in row order
    qint64 max = 0; // the largest count
    QString type; // the attribute's value type; "boolean" for yes/no attributes
};

// The owner of a column browser (the library window). The optional messages answer false when the
// owner does not take them.
class VLBrowserDelegate
{
public:
    virtual ~VLBrowserDelegate() = default;

    virtual int numberOfRowsInColumn(VLBrowser *browser, int column) = 0;
    virtual VLBrowserCellContents contentsOfCell(VLBrowser *browser, int column, int row) = 0;
    virtual QString titleOfColumn(VLBrowser *browser, int column) = 0;

    // Attribute title (as column 0 lists it) to its entry; the browser reads an entry's "type".
    virtual QVariantMap filterDictionary() = 0;
    // Nothing when the value column has nothing to show.
    virtual std::optional<VLBrowserCounts> filterCountDictionary() = 0;

    // The browser changed its selection itself: row 0 of column 0 by default, or a value chosen in
    // the title strip.
    virtual void itemBrowserChanged(VLBrowser *browser) = 0;

    virtual bool tabFromView(QWidget *) { return false; }
    virtual bool moveInDirection(const QString & /*direction*/, QWidget *) { return false; }
    virtual bool arrowFromView(QWidget *, Qt::Key /*arrow*/) { return false; }
    virtual bool processTypeAheadString(const QString & /*text*/, QObject *) { return false; }
};
