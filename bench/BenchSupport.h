#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"

// What the window benchmarks share: their timing and the book libraries they measure on.

// Ends the benchmark with the reason, named after the program (the application object is made
// first thing, so it knows the name).
[[noreturn]] inline void fail(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
    std::exit(1);
}

// The middle one of the values.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// How long the step took, in milliseconds.
inline double timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Prints the medians of a step and of its baseline with their ratio on one line, and answers
// whether the ratio is within the goal.
inline bool reportRatio(const char *step, const std::vector<double> &measured, const std::vector<double> &baseline,
    const char *baselineName, double goal)
{
    const double time = median(measured);
    const double base = median(baseline);
    const double ratio = time / std::max(base, 0.001);
    std::printf(
        "%-34s %9.2f ms  (%s %9.2f ms)  ratio %.2f  (goal <= %.1f)\n", step, time, baselineName, base, ratio, goal);
    return ratio <= goal;
}

// Distinct ISBN-10s with their check digits, `stride` apart.
inline QStringList isbn10s(int count, int stride = 1)
{
    QStringList codes;
    codes.reserve(count);
    for (int index = 0; index < count; ++index) {
        const QString body = QStringLiteral("%1").arg(100000000 + index * stride, 9, 10, QLatin1Char('0'));
        int sum = 0;
        for (int digit = 0; digit < 9; ++digit)
            sum += (10 - digit) * body.at(digit).digitValue();
        const int check = (11 - sum % 11) % 11;
        codes << body + (check == 10 ? QStringLiteral("X") : QString::number(check));
    }
    return codes;
}

// A book library package made for a benchmark: the empty store, `books` books that `fillBook` gives
// their values (after `prepare` made what they share), all of them in the main list, saved. Answers
// the package's path, or an empty path with the reason.
inline QString makeBookPackage(const QString &path, int books,
    const std::function<void(VLManagedObjectContext &)> &prepare, const std::function<void(VLItem &book)> &fillBook,
    QString *error)
{
    QDir().mkpath(path);
    if (!VLLibraryModel::createEmptyStore(QDir(path).filePath(QStringLiteral("data.sql")), error))
        return {};
    VLManagedObjectContext context;
    context.setDocumentPath(path);
    if (!context.openLibrary(error))
        return {};
    if (prepare)
        prepare(context);
    QStringList oids;
    for (int index = 0; index < books; ++index) {
        auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        fillBook(*book);
        oids.append(book->oid());
    }
    for (VLStoredObject *object : context.fetch({VLList::entityName})) {
        auto *list = dynamic_cast<VLList *>(object);
        if (list && list->value(VLList::libraryFlagKey).toBool()) {
            list->setItemOids(oids);
            list->updateListData();
        }
    }
    return context.save(error) ? path : QString();
}

// The library of a package, opened and its objects loaded as the program opens it. Ends the
// benchmark when it cannot be opened.
inline std::unique_ptr<VLDocument> openLibraryPackage(const QString &package)
{
    auto document = VLDocument::documentForPackage(package);
    QString error;
    if (!document || !document->openPackage(package, &error))
        fail(QStringLiteral("cannot open the library %1: %2").arg(package, error));
    document->loadInitialObjects();
    return document;
}

// A book library open in memory, from an empty store in a package under `folder`: `books` books that
// `fillBook` gives their values, all of them in the main list, not saved. Ends the benchmark when
// the store cannot be made or opened.
inline std::unique_ptr<VLDocument> openBookLibrary(
    const QString &folder, int books, const std::function<void(VLItem &book, int index)> &fillBook)
{
    const QString package = QDir(folder).filePath(QStringLiteral("Bench%1.vlbooklib").arg(books));
    QDir(package).removeRecursively();
    QDir().mkpath(package);
    QString error;
    if (!VLLibraryModel::createEmptyStore(QDir(package).filePath(VLDocument::dataFileName), &error))
        fail(QStringLiteral("cannot make the store: %1").arg(error));
    auto document = openLibraryPackage(package);
    QStringList oids;
    oids.reserve(books);
    for (int index = 0; index < books; ++index) {
        auto *book = document->managedObjectContext()->insertNewObject<VLItem>(QStringLiteral("VLBook"));
        document->managedObjectContext()->registerObject(QStringLiteral("VLBook"), book);
        fillBook(*book, index);
        oids << book->oid();
    }
    document->mainList()->setItemOids(oids);
    return document;
}
