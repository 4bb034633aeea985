// Pictures of the backfill and clear attributes sheets over a sample book library, for a person to
// look at: the backfill sheet mid-lookup on a scripted site that has answered for the first book,
// is working on the second and has not reached the third, and the clear attributes sheet with two
// attributes ticked. It compares nothing.
//
//   vellumo_attribute_sheets_shot <folder>
//
// Writes backfill-fetching.png and clear-attributes.png into <folder>; any failure is reported and
// ends with status 1.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "ScriptedFetcher.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "batch/VLMultipleAddTableModel.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLLibraryWindow.h"

namespace {

using GalleryProgram::fail;
namespace K = VLAttributeKey;

const QStringList codes = {QStringLiteral("0306406152"), QStringLiteral("0441172717"), QStringLiteral("0140449132")};

// The picture's catalogue: it answers the first code at once and waits for ever on the others.
class ShotCatalogue : public ScriptedFetcher
{
public:
    ShotCatalogue()
        : ScriptedFetcher(QStringLiteral("VLFetcherBooksLOC"))
    {
        siteType = QStringLiteral("Catalogue");
        fetchable = {K::title, K::publisher};
        allowFetch = false;
    }
    QString name() const override { return QStringLiteral("Library of Congress"); }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        const bool answers = input.value(QStringLiteral("originalIsbn")) == codes.first();
        answerAtStart = answers ? QVariantMap {{K::publisher, QStringLiteral("Harbour Press")}} : QVariantMap();
        pages = answers ? QList<Page>()
                        : QList<Page> {{QStringLiteral("main"), QUrl(QStringLiteral("http://127.0.0.1:9/"))}};
        ScriptedFetcher::startFetchingWithDictionary(input);
    }
};

QDialog *openSheet(VLLibraryWindow *window, VLMenuTag tag, const QString &name)
{
    VLMainMenu::actionForTag(window->menuBar(), int(tag))->trigger();
    auto *sheet = window->findChild<QDialog *>(name);
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("the command opened no %1").arg(name));
    return sheet;
}

void tick(QDialog *sheet, const QStringList &keys)
{
    auto *grid = sheet->findChild<VLAttributeCheckboxGrid *>(QStringLiteral("columnMatrix"));
    if (!grid)
        fail(QStringLiteral("the sheet lacks its check boxes"));
    for (const QString &key : keys) {
        VLCheckboxButton *cell = grid->cell(int(grid->attributes().indexOf(key)));
        if (!cell)
            fail(QStringLiteral("the sheet offers no %1").arg(key));
        cell->click();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_attribute_sheets_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();
    VLFetcherFactory::registerClass(QStringLiteral("VLFetcherBooksLOC"),
        []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<ShotCatalogue>(); });
    GalleryShell::useBookSources(document, {QStringLiteral("Books_US_LibraryOfCongress")}, false);

    // The first four books, the locked one among them, three of them with codes.
    // The codes go to the unlocked ones, so that the book the catalogue answers is looked up.
    const QStringList oids = window->displayedOids().mid(0, 4);
    qsizetype coded = 0;
    for (const QString &oid : oids) {
        VLItem *book = document->itemForOid(oid);
        if (!book->isLocked() && coded < codes.size())
            book->setValue(K::isbn, codes.at(coded++));
    }
    auto *items = window->itemsTableView();
    items->clearSelection();
    for (int row = 0; row < int(oids.size()); ++row)
        items->selectionModel()->select(
            items->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const QString fetching = QStringLiteral("backfill-fetching.png");
    GalleryProgram::making(fetching);
    QDialog *backfill = openSheet(window, VLMenuTag::Backfill, QStringLiteral("VLBackfillController"));
    tick(backfill, {K::publisher});
    backfill->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    const QAbstractItemModel *model = backfill->findChild<QTableView *>()->model();
    const int statusColumn = model->columnCount() - 1;
    // The picture waits for the state it shows, not for a time.
    const bool shown = QTest::qWaitFor([model, statusColumn] {
        bool answered = false;
        bool waiting = false;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString status = model->index(row, statusColumn).data().toString();
            const bool finished = VLMultipleAddTableModel::isFinishedStatus(status);
            answered = answered || finished;
            waiting = waiting || (!finished && !status.isEmpty() && status != QStringLiteral("Locked"));
        }
        return answered && waiting;
    });
    if (!shown) {
        QStringList statuses;
        for (int row = 0; row < model->rowCount(); ++row)
            statuses << model->index(row, statusColumn).data().toString();
        fail(QStringLiteral("no book was answered while the others waited (%1)")
                 .arg(statuses.join(QStringLiteral(", "))));
    }
    GalleryProgram::save(backfill->grab().toImage(), folder, fetching);
    // The first Cancel stops the lookup, the second closes the sheet.
    backfill->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    backfill->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QCoreApplication::processEvents();

    const QString clearing = QStringLiteral("clear-attributes.png");
    GalleryProgram::making(clearing);
    QDialog *clear = openSheet(window, VLMenuTag::ClearAttributes, QStringLiteral("VLClearAttributesController"));
    tick(clear, {K::notes, K::price});
    GalleryProgram::save(clear->grab().toImage(), folder, clearing);
    clear->reject();
    QCoreApplication::processEvents();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
