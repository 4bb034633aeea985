// Printing labels costs little beyond drawing their texts: 3,000 labels (100 letter sheets of 30)
// printed to PDF, each text fitted to its cell, take at most 3 times as long as drawing the same
// 3,000 texts at one fixed size with QPainter::drawText into the same cells of a PDF. Both are
// measured in the same run, on the offscreen platform, and the ratio is printed; the program ends
// with status 1 above the goal.

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "print/VLLabelItemPrintView.h"
#include "print/VLLabelTemplate.h"
#include "print/VLPrintText.h"

namespace {

constexpr double goal = 3;
constexpr int labels = 3000;
constexpr int rounds = 3;

QVariantMap letterThirty()
{
    return {{VLLabelTemplate::paperWidthKey, 8.5}, {VLLabelTemplate::paperHeightKey, 11.0},
        {VLLabelTemplate::marginLeftKey, 0.1875}, {VLLabelTemplate::marginRightKey, 0.1875},
        {VLLabelTemplate::marginTopKey, 0.5}, {VLLabelTemplate::marginBottomKey, 0.5},
        {VLLabelTemplate::numberOfRowsKey, 10}, {VLLabelTemplate::numberOfColumnsKey, 3},
        {VLLabelTemplate::horizontalSpacingKey, 0.125}, {VLLabelTemplate::unitOfMeasureKey, VLLabelTemplate::inchUnit}};
}

// The same texts at one size, each in its cell, a page per 30.
void drawPlainly(const VLLabelItemPrintView &view, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(view.pageSize());
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double scale = writer.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    painter.setFont(VLPrintText::printFont(VLPrintText::baseFontSize));
    const QStringList &texts = view.items();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0 && i % 30 == 0)
            writer.newPage();
        painter.drawText(view.rectForItem(i), Qt::TextWordWrap, texts.at(i));
    }
}

void printLabels(VLLabelItemPrintView &view, const QString &path)
{
    QPdfWriter writer(path);
    if (!view.print(writer))
        fail(QStringLiteral("the labels did not print"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_print"));
    QTemporaryDir folder;
    // Short titles and long ones, so that some labels try several sizes.
    const std::unique_ptr<VLDocument> library = openBookLibrary(folder.path(), labels, [](VLItem &book, int index) {
        book.setValue(QStringLiteral("title"),
            index % 3
                ? QStringLiteral("Book number %1").arg(index)
                : QStringLiteral("The long and winding title of the book number %1 in its series of many").arg(index));
    });
    QList<VLItem *> items;
    for (const QString &oid : library->mainList()->itemOids())
        items.append(library->itemForOid(oid));
    VLLabelItemPrintView view(items, QStringLiteral("title"), letterThirty());
    if (view.numberOfPages() != 100)
        fail(QStringLiteral("the labels do not take 100 sheets"));

    const QString plainPath = folder.filePath(QStringLiteral("plain.pdf"));
    const QString labelPath = folder.filePath(QStringLiteral("labels.pdf"));
    std::vector<double> plain;
    std::vector<double> printed;
    // Rounds taken in turn, so that a busy moment falls on both alike.
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(timed([&] { drawPlainly(view, plainPath); }));
        printed.push_back(timed([&] { printLabels(view, labelPath); }));
    }
    return reportRatio("3,000 labels to PDF", printed, plain, "one size", goal) ? 0 : 1;
}
