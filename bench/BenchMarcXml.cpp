// The MARC-XML reader over a generated record of 100,000 fields (about 8 MB), against
// QXmlStreamReader walking the same bytes with no handling, measured in the same run. Goal: the
// reader within 3 times the bare walk.
//
//     bench_marc_xml

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QXmlStreamReader>
#include <cstdio>
#include <functional>

#include "BenchTiming.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLXMLParserLOC.h"

namespace {

constexpr int fieldCount = 100000;
constexpr double goal = 3.0;

// Fields of every kind the mapping reads, and others it skips, repeated.
QByteArray generatedRecord()
{
    static const char *const tags[] = {"020", "100", "245", "260", "300", "500", "650", "651", "700", "856"};
    QByteArray record = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<record xmlns=\"http://www.loc.gov/MARC21/slim\">"
                        "<leader>01142cam  2200301 a 4500</leader>"
                        "<controlfield tag=\"008\">850101s1985    nyua          001 0 eng  </controlfield>\n";
    for (int field = 0; field < fieldCount; ++field) {
        record += "<datafield tag=\"";
        record += tags[field % 10];
        record += "\" ind1=\" \" ind2=\"0\"><subfield code=\"a\">Heading number ";
        record += QByteArray::number(field);
        record += " &amp; more</subfield><subfield code=\"x\">History.</subfield></datafield>\n";
    }
    return record + "</record>\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // The names of the authors are flattened as HTML, which lays text out.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QByteArray record = generatedRecord();
    const QStringList keys = VLFetcherBooksLOC().fetchableKeys();

    qsizetype tokens = 0;
    const double walk = fastestMilliseconds([&] {
        QXmlStreamReader reader(record);
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
    });
    qsizetype subjects = 0;
    const double read = fastestMilliseconds([&] {
        QVariantMap dict;
        VLXMLParserLOC::read(record, dict, keys);
        subjects = dict.value(QStringLiteral("locSubjects")).toStringList().size();
    });
    std::printf("record of %d fields, %lld bytes (%lld tokens, %lld subjects)\n", fieldCount,
        static_cast<long long>(record.size()), static_cast<long long>(tokens), static_cast<long long>(subjects));
    const double ratio = read / walk;
    std::printf("%-36s %9.3f ms   %-30s %9.3f ms   ratio %5.2f (goal %.0f)\n", "MARC-XML reader", read,
        "QXmlStreamReader walk", walk, ratio, goal);
    return ratio <= goal ? 0 : 1;
}
