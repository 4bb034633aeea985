#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "model/VLGradientColorProvider.h"
#include "widgets/VLTableView.h"
#include "widgets/VLTableViewDataSource.h"
#include "widgets/VLTableViewDelegate.h"

namespace VLTest {

// Colours unlike any of the palette's, so that each line of a selection is told apart.
inline VLGradientColors fakeGradientColors()
{
    return {QColor(250, 0, 0), QColor(0, 120, 0), QColor(0, 0, 250), QColor(250, 250, 0)};
}

// An owner of a table's rows that answers every message and writes down what it heard.
class RecordingDataSource : public VLTableViewDataSource, public VLGradientColorProvider
{
public:
    void removeSelectedRowsInTableView(VLTableView *, bool force) override
    {
        heard.append(QStringLiteral("remove force=%1").arg(force));
    }
    void editSelectedRowInTableView(VLTableView *) override { heard.append(QStringLiteral("edit")); }
    void tabFromView(VLTableView *) override { heard.append(QStringLiteral("tab")); }
    void moveInDirection(const QString &direction, VLTableView *) override
    {
        heard.append(QStringLiteral("move ") + direction);
    }
    void arrowFromView(VLTableView *, Qt::Key arrow) override { heard.append(QStringLiteral("arrow %1").arg(arrow)); }
    void processTypeAheadString(const QString &typed, VLTableView *) override
    {
        heard.append(QStringLiteral("type ") + typed);
    }
    std::optional<bool> shouldShowPopUpForRow(int row) override { return popUpRows.contains(row); }
    std::optional<bool> selectionAllowsGetInfo() override { return allowsGetInfo; }
    void editSmartList(VLTableView *) override { heard.append(QStringLiteral("get info")); }
    VLGradientColorProvider *vlDocument() override { return document; }
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return colors; }

    QStringList heard;
    QList<int> popUpRows;
    std::optional<bool> allowsGetInfo;
    VLGradientColorProvider *document = nullptr;
    std::optional<VLGradientColors> colors = fakeGradientColors();
};

// A delegate that shows previews.
class PreviewingDelegate : public VLTableViewDelegate
{
public:
    bool displayQuickLookWindow() override
    {
        ++previews;
        return true;
    }
    int previews = 0;
};

// A window that holds the selection colours of the gradient tables inside it, or none.
class ColouredWindow : public QWidget, public VLGradientColorProvider
{
public:
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return colors; }
    std::optional<VLGradientColors> colors = fakeGradientColors();
};

// A model of empty cells, so that drawn rows show only what the table draws under and over them.
inline QStandardItemModel *emptyRows(int rows, int columns, QObject *parent)
{
    auto *model = new QStandardItemModel(rows, columns, parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            model->setItem(row, column, new QStandardItem);
    }
    return model;
}

// A table in a window of its own beside a line field, sized so that its viewport starts at the
// window's corner: rows of the given height, no headers, no frame, no grid, no scroll bars.
template <typename Table> class TableHost
{
public:
    TableHost(int rows, int rowHeight, QSize viewportSize = QSize(200, 120))
        : table(new Table)
        , field(new QLineEdit)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(table);
        layout->addWidget(field);
        table->setModel(emptyRows(rows, 1, table));
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(rowHeight);
        table->setFrameShape(QFrame::NoFrame);
        table->setShowGrid(false);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setFixedSize(viewportSize);
        table->setDataSource(&owner);
    }

    // Shows the window as the active one with the keyboard focus in the table, or in the field
    // beside it.
    bool show(bool focusInTable)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        (focusInTable ? static_cast<QWidget *>(table) : field)->setFocus();
        return table->isKey() == focusInTable;
    }

    void select(const QList<int> &rows)
    {
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(
                table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QImage picture() { return table->viewport()->grab().toImage(); }

    ColouredWindow window;
    Table *table;
    QLineEdit *field;
    RecordingDataSource owner;
};

inline void expectColorNear(const QColor &actual, const QColor &expected, const std::string &label, int tolerance = 4)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << label;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << label;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << label;
}

// The colour a fraction of the way from one colour to another.
inline QColor mix(const QColor &from, const QColor &to, qreal fraction)
{
    const auto channel = [fraction](int a, int b) { return int(std::lround(a + (b - a) * fraction)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace VLTest
