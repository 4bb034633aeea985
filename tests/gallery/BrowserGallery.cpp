/*
 * Builds the column browser's two gallery pictures from fixed sample data. Each state's function
 * makes a new browser, gives it one shared delegate, loads the first column and, for a value of
 * zero or more, selects that row in the second column. The browser asks the delegate for rows,
 * cells, titles and counts, so no document or library is needed.
 */
#include "BrowserGallery.h"

#include <algorithm>

#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserDelegate.h"

namespace {

// A small library's filter view: a few attributes, and the genres with made-up counts.
class SampleFilters : public VLBrowserDelegate
{
public:
    SampleFilters()
    {
        const QStringList names = {QStringLiteral("Adventure"), QStringLiteral("Biography"), QStringLiteral("Classics"),
            QStringLiteral("Comics"), QStringLiteral("Cooking"), QStringLiteral("Crime"), QStringLiteral("Drama"),
            QStringLiteral("Fantasy"), QStringLiteral("History"), QStringLiteral("Horror"), QStringLiteral("Humour"),
            QStringLiteral("Music"), QStringLiteral("Mystery"), QStringLiteral("Poetry"), QStringLiteral("Romance"),
            QStringLiteral("Science"), QStringLiteral("Sports"), QStringLiteral("Travel")};
        // Paired with the names by position, so both lists need the same length, here 18: index 7
        // gives Fantasy its 88.
        const qint64 amounts[] = {14, 6, 31, 9, 4, 52, 11, 88, 23, 7, 3, 18, 40, 2, 26, 12, 5, 9};
        for (qsizetype i = 0; i < names.size(); ++i) {
            m_values.append(names.at(i));
            m_counts.push_back(amounts[i]);
        }
    }

    int numberOfRowsInColumn(VLBrowser *browser, int column) override
    {
        if (column == 0)
            return int(m_attributes.size());
        // The second column stays empty until a row of the first is selected; which row makes no
        // difference, as the genres are shown for each.
        return browser->selectedRowInColumn(0) >= 0 ? int(m_values.size()) : 0;
    }

    VLBrowserCellContents contentsOfCell(VLBrowser *, int column, int row) override
    {
        if (column == 0)
            return {m_attributes.value(row), {}, 0, 0, false};
        return {m_values.value(row), {}, quint64(m_counts.at(row)), 120, true};
    }

    QString titleOfColumn(VLBrowser *, int column) override
    {
        return column == 0 ? QStringLiteral("Filter") : QStringLiteral("Genre");
    }

    QVariantMap filterDictionary() override { return {}; }

    std::optional<VLBrowserCounts> filterCountDictionary() override
    {
        // The largest count goes along with the counts, here 88. The constructor has filled the
        // list by then, as dereferencing the maximum of an empty one would be undefined.
        return VLBrowserCounts {
            m_counts, *std::max_element(m_counts.begin(), m_counts.end()), QStringLiteral("string")};
    }

    void itemBrowserChanged(VLBrowser *) override { }

private:
    QStringList m_attributes {QStringLiteral("Genre"), QStringLiteral("Author"), QStringLiteral("Publisher"),
        QStringLiteral("Read"), QStringLiteral("Rating")};
    QStringList m_values;
    std::vector<qint64> m_counts;
};

QWidget *browser(int value)
{
    // Static, so that the delegate outlives each browser that points to it.
    static SampleFilters filters;
    auto *made = new VLBrowser;
    made->setDelegate(&filters);
    made->resize(360, 200);
    made->loadColumnZero();
    // Minus one leaves the second column without a chosen value.
    if (value >= 0)
        made->selectRow(value, 1);
    return made;
}

} // namespace

QList<GalleryEntry> browserGalleryEntries()
{
    return {
        {QStringLiteral("browser"), QStringLiteral("VLBrowser with its title histogram, cells and count bars"),
            QSize(360, 200),
            {
                {QStringLiteral("attribute chosen"), [] { return browser(-1); }},
                {QStringLiteral("value chosen, marked in the histogram"), [] { return browser(7); }},
            },
            2},
    };
}
