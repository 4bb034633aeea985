#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "widgets/VLNullPlaceholderDelegate.h"

namespace {

// The pixels of a table of one column whose rows hold the texts, its cells drawn by the delegate.
QImage drawn(const QStringList &texts, QAbstractItemDelegate *delegate)
{
    QStandardItemModel model;
    for (const QString &text : texts)
        model.appendRow(new QStandardItem(text));
    QTableView table;
    table.setModel(&model);
    if (delegate)
        table.setItemDelegate(delegate);
    table.resize(200, 80);
    return table.grab().toImage();
}

} // namespace

TEST(NullPlaceholderDelegate, AnEmptyCellShowsTheHintAndAFilledOneOnlyItsText)
{
    VLNullPlaceholderDelegate hint(QStringLiteral("<author>"));
    EXPECT_EQ(hint.placeholder(), "<author>");
    // An empty cell is drawn differently with the hint; a filled one just as without it.
    EXPECT_NE(drawn({QString()}, &hint), drawn({QString()}, nullptr));
    EXPECT_EQ(drawn({QStringLiteral("Ann")}, &hint), drawn({QStringLiteral("Ann")}, nullptr));
    VLNullPlaceholderDelegate none {QString()};
    EXPECT_EQ(drawn({QString()}, &none), drawn({QString()}, nullptr));
}
