// How long a quiz game takes to gather what can serve as subjects and wrong answers over a large
// library, and then to build its questions, next to reading the books' authors and years once in
// the same run.
//
//     bench_quiz [books]      (default 100000)
//
// The books have one or two of a few thousand authors, a subject for every other book and an
// original year over a century, as a real library has. Goals: the game's candidate lists within two
// readings of the authors and years; then 100 questions together within one more reading.

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchSupport.h"
#include "game/VLQuizItem.h"
#include "game/VLQuizQuestionBuilder.h"
#include "model/VLAttributeKeys.h"

namespace {

constexpr int runs = 5;
constexpr int questions = 100;

namespace Key = VLAttributeKey;

// One reading of every chosen book's authors and original year, kept nowhere.
double readAuthorsAndYears(const VLDocument &document, const QStringList &oids)
{
    qint64 present = 0;
    const double taken = timed([&] {
        for (const QString &oid : oids) {
            const VLItem *item = document.itemForOid(oid);
            present += item->value(Key::authors).isValid() + item->value(Key::originalYear).isValid();
        }
    });
    if (present < 0)
        std::printf("%lld\n", static_cast<long long>(present));
    return taken;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_quiz"));
    const int books = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    auto document = openBookLibrary(folder.path(), books, [](VLItem &book, int index) {
        book.setValue(Key::title, QStringLiteral("Book number %1").arg(index));
        QStringList authors {QStringLiteral("Author %1").arg(index % 4000)};
        if (index % 3 == 0)
            authors << QStringLiteral("Author %1").arg((index * 7 + 11) % 4000);
        book.setValue(Key::authors, authors);
        if (index % 2 == 0)
            book.setValue(Key::locSubjects, QStringList {QStringLiteral("Subject %1").arg(index % 800)});
        book.setValue(Key::originalDatePublished, QDateTime(QDate(1900 + index % 120, 5, 1), QTime(12, 0)));
    });
    const QStringList oids = document->mainList()->itemOids();
    const QList<VLQuizQuestionTemplate> templates = document->questionTemplateArray();

    std::vector<double> reading;
    std::vector<double> gathering;
    std::vector<double> asking;
    for (int run = 0; run < runs; ++run) {
        reading.push_back(readAuthorsAndYears(*document, oids));
        VLQuizQuestionBuilder builder {std::mt19937::result_type(run)};
        builder.setCurrentYear(2024);
        gathering.push_back(timed([&] {
            builder.reset(VLQuizItem::read(*document, oids, templates), templates);
            builder.validateLists();
        }));
        int asked = 0;
        asking.push_back(timed([&] {
            for (int question = 0; question < questions; ++question)
                asked += builder.nextQuestion().has_value();
        }));
        if (asked != questions)
            fail(QStringLiteral("only %1 of %2 questions were found").arg(asked).arg(questions));
    }
    std::printf("%d books\n", books);
    const bool gathered = reportRatio("candidate lists of one game", gathering, reading, "one reading", 2.0);
    const bool asked = reportRatio("100 questions", asking, reading, "one reading", 1.0);
    return gathered && asked ? 0 : 1;
}
