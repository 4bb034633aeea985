/*
 * Works on the rows in table order: create() runs the maker of the first row whose class name
 * matches exactly, while registerRows() hands over the makers themselves, so registering makes no
 * fetcher.
 */
#include "fetch/VLFetcherFamily.h"

VLFetcherFamily::VLFetcherFamily(QString name, QList<Row> rows)
    : m_name(std::move(name))
    , m_rows(std::move(rows))
{
}

QStringList VLFetcherFamily::classNames() const
{
    QStringList names;
    for (const Row &row : m_rows)
        names.append(row.className);
    return names;
}

std::unique_ptr<VLSiteFetcher> VLFetcherFamily::create(const QString &className) const
{
    for (const Row &row : m_rows) {
        if (row.className == className)
            return row.make();
    }
    return nullptr;
}

void VLFetcherFamily::registerRows() const
{
    for (const Row &row : m_rows)
        VLFetcherFactory::registerClass(row.className, row.make);
}
