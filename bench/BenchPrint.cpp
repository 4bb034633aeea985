// Printing costs little beyond drawing its texts:
// - 3,000 labels (100 letter sheets of 30) printed to PDF, each text fitted to its cell, take at most
//   3 times as long as drawing the same 3,000 texts at one fixed size with QPainter::drawText into
//   the same cells of a PDF;
// - a list of 10,000 books (title, authors, a date, a price, notes) printed to PDF takes at most
//   twice as long as printing the same cell texts as paragraphs of one QTextDocument to a PDF; the
//   measuring and paging of the rows alone is reported beside it.
// Each is measured against its baseline in the same run, on the offscreen platform, and the ratio
// is printed; the program ends with status 1 above a goal.

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include "BenchSupport.h"
#include "print/VLLabelItemPrintView.h"
#include "print/VLLabelTemplate.h"
#include "print/VLMultipleItemPrintView.h"
#include "print/VLPrintText.h"

namespace {

constexpr double goal = 3;
constexpr int labels = 3000;
constexpr int rounds = 3;
constexpr double listGoal = 2;
constexpr int listBooks = 10000;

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

QVariantList listColumns()
{
    QVariantList columns;
    const QList<std::pair<const char *, double>> shown {
        {"title", 200.0}, {"authors", 120.0}, {"datePublished", 60.0}, {"price", 50.0}, {"notes", 170.0}};
    for (const auto &[key, width] : shown) {
        columns.append(QVariantMap {{QStringLiteral("keypath"), QString::fromLatin1(key)},
            {QStringLiteral("title"), QString::fromLatin1(key)}, {QStringLiteral("width"), width},
            {QStringLiteral("isToMany"), QString::fromLatin1(key) == QLatin1String("authors") ? 1 : 0},
            {QStringLiteral("isImage"), 0}, {QStringLiteral("isBoolean"), 0}});
    }
    return columns;
}

QPageLayout letterPaper()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18));
}

std::unique_ptr<VLMultipleItemPrintView> listView(const QList<VLItem *> &items, VLDocument *document)
{
    return std::make_unique<VLMultipleItemPrintView>(
        items, listColumns(), QStringLiteral("Library"), QStringLiteral("Every book"), true, letterPaper(), document);
}

// The same cell texts, a paragraph per book, printed by the text system to a PDF.
void printParagraphs(const VLMultipleItemPrintView &view, const QString &path)
{
    QString text;
    for (const VLItem *item : view.items()) {
        QStringList cells;
        for (const VLPrintColumn &column : view.columns())
            cells << column.cellText(*item, VLPrintColumn::Use::Drawing);
        text += cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    QTextDocument document;
    document.setDefaultFont(view.textFont());
    document.setPlainText(text);
    QPdfWriter writer(path);
    writer.setPageLayout(letterPaper());
    document.print(&writer);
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
    const bool labelsWithinGoal = reportRatio("3,000 labels to PDF", printed, plain, "one size", goal);

    const std::unique_ptr<VLDocument> books = openBookLibrary(folder.path(), listBooks, [](VLItem &book, int index) {
        book.setValue(QStringLiteral("title"), QStringLiteral("The book number %1").arg(index));
        book.setValue(QStringLiteral("authors"), QStringList {QStringLiteral("Author %1").arg(index % 97)});
        book.setValue(QStringLiteral("datePublished"), QDateTime(QDate(1950 + index % 70, 1 + index % 12, 1), {}));
        book.setValue(QStringLiteral("price"), 5.0 + index % 40);
        book.setValue(QStringLiteral("notes"),
            index % 4 ? QStringLiteral("Shelf %1").arg(index % 30)
                      : QStringLiteral("A note long enough to wrap onto a second line of its cell, about copy %1")
                            .arg(index));
    });
    QList<VLItem *> listItems;
    for (const QString &oid : books->mainList()->itemOids())
        listItems.append(books->itemForOid(oid));
    const QString listPath = folder.filePath(QStringLiteral("list.pdf"));
    const QString paragraphPath = folder.filePath(QStringLiteral("paragraphs.pdf"));
    std::vector<double> paragraphs;
    std::vector<double> lists;
    std::vector<double> metrics;
    for (int round = 0; round < rounds; ++round) {
        const auto probe = listView(listItems, books.get());
        paragraphs.push_back(timed([&] { printParagraphs(*probe, paragraphPath); }));
        metrics.push_back(timed([&] { listView(listItems, books.get())->calculateMetrics(); }));
        lists.push_back(timed([&] {
            QPdfWriter writer(listPath);
            if (!listView(listItems, books.get())->print(writer))
                fail(QStringLiteral("the list did not print"));
        }));
    }
    const bool listWithinGoal = reportRatio("10,000-book list to PDF", lists, paragraphs, "paragraphs", listGoal);
    reportRatio("  its metrics pass alone", metrics, paragraphs, "paragraphs", listGoal);
    return labelsWithinGoal && listWithinGoal ? 0 : 1;
}
