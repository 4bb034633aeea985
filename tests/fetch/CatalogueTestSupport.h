#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "TestSupport.h"
#include "foundation/CalendarCategory.h"

namespace CatalogueTest {

// A catalogue page of tests/fixtures/fetch/catalogues; "@SITE@" in a page that links its own
// site becomes the base address given.
inline QByteArray page(const QString &name, const QUrl &site = QUrl())
{
    QByteArray bytes = VLTest::fixtureData(QStringLiteral("fetch/catalogues/") + name);
    return bytes.replace("@SITE@", site.toString().toUtf8());
}

// How a catalogue stores a publication year.
inline QDateTime middleOfYear(int year)
{
    return VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), year);
}

// A MARC-XML record of the fields given.
inline QByteArray record(const QString &fields)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000cam</leader>")
        + fields + QStringLiteral("</record>"))
        .toUtf8();
}

// One data field of a MARC-XML record: its subfields as code, text, code, text...
inline QString dataField(const QString &tag, const QStringList &subfields)
{
    QString field = QStringLiteral("<datafield tag=\"%1\" ind1=\" \" ind2=\" \">").arg(tag);
    for (qsizetype index = 0; index + 1 < subfields.size(); index += 2)
        field
            += QStringLiteral("<subfield code=\"%1\">%2</subfield>").arg(subfields.at(index), subfields.at(index + 1));
    return field + QStringLiteral("</datafield>");
}

} // namespace CatalogueTest
