// How the backfill sheet fills a large selection, next to the least the same lookup needs,
// measured in the same run.
//
//     bench_backfill [items]      (default 10000)
//
// A book library of `items` books, two books for each ISBN, and one site that answers every code
// at once with a title. As medians of three runs each, every run on a library of its own:
//   - backfill: the sheet over every book with "title" chosen, from Save/OK until it has written
//     the titles and closed;
//   - baseline: the same distinct codes through a fetch session alone, then each book taking its
//     row's answer with takeAttributesFromDictionary.
// Goal: the backfill within 2 times the baseline.

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "InstantCatalogue.h"
#include "ScriptedFetcher.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "batch/VLBackfillController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetchSession.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "model/VLItem.h"
#include "platform/VLUserDefaults.h"

namespace {

namespace K = VLAttributeKey;

constexpr int runs = 3;

class Library
{
public:
    Library(const QString &path, const QStringList &codes, VLUserDefaults &defaults)
        : m_documents(defaults)
    {
        int index = 0;
        QString error;
        const QString package = makeBookPackage(
            path, int(codes.size()) * 2, {},
            [&](VLItem &book) {
                book.setValue(K::title, QStringLiteral("Book %1").arg(index));
                book.setValue(K::isbn, codes.at(index++ / 2));
            },
            &error);
        if (package.isEmpty())
            fail(error);
        document = m_documents.openDocument(package, &error);
        if (!document)
            fail(error);
        for (const QString &oid : document->mainList()->itemOids())
            items << document->itemForOid(oid);
    }
    ~Library() { m_documents.closeDocument(document); }

    void checkWritten() const
    {
        for (const VLItem *item : items) {
            if (item->value(K::title).toString() != QStringLiteral("Found"))
                fail(QStringLiteral("a book kept its title"));
        }
    }

    VLDocument *document = nullptr;
    QList<VLItem *> items;

private:
    VLDocumentController m_documents;
};

void waitFor(QObject *sender, const char *signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    InstantCatalogue::useOwnHome(home);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_backfill"));
    const int count = argc > 1 ? std::max(2, QString::fromLatin1(argv[1]).toInt()) : 10000;

    VLUserDefaults &defaults = InstantCatalogue::start();

    QTemporaryDir folder;
    const QStringList codes = isbn10s(count / 2);
    std::vector<double> backfill, baseline;
    for (int run = 0; run < runs; ++run) {
        {
            Library library(folder.filePath(QStringLiteral("Base%1.vlbooklib").arg(run)), codes, defaults);
            baseline.push_back(timed([&] {
                VLFetchSession session(library.document);
                session.setRequestedKeys(QStringList {K::title});
                QList<QVariantMap> dictionaries;
                for (const QString &code : codes)
                    dictionaries << QVariantMap {{K::isbn, code}};
                if (!session.start(dictionaries))
                    fail(QStringLiteral("the session did not start"));
                waitFor(&session, SIGNAL(finished()));
                for (VLItem *item : std::as_const(library.items)) {
                    const QString key = VLFetchSession::rowKey({{K::isbn, item->value(K::isbn)}});
                    item->takeAttributesFromDictionary({{K::title, session.row(key)->dict.value(K::title)}});
                }
            }));
            library.checkWritten();
        }
        {
            Library library(folder.filePath(QStringLiteral("Sheet%1.vlbooklib").arg(run)), codes, defaults);
            library.document->setWindowDisplayValue(VLDocument::backfillKeysKey, QStringList {K::title});
            VLBackfillController sheet(*library.document, nullptr);
            sheet.clear();
            sheet.handleItems(library.items);
            backfill.push_back(timed([&] {
                sheet.save();
                if (!sheet.isFetching())
                    fail(QStringLiteral("the backfill did not start"));
                waitFor(sheet.window(), SIGNAL(finished(int)));
            }));
            library.checkWritten();
        }
    }

    const double time = median(backfill);
    const double base = median(baseline);
    const double ratio = time / std::max(base, 0.001);
    std::printf("%d books, %d distinct ISBNs, medians of %d runs:\n", count, int(codes.size()), runs);
    std::printf("backfill \"title\" %9.1f ms  (session and takeAttributesFromDictionary %9.1f ms)  ratio %.2f  "
                "(goal <= 2.0)\n",
        time, base, ratio);
    return ratio <= 2.0 ? 0 : 1;
}
