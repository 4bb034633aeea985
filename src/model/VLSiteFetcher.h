#pragma once

#include <QStringList>
#include <QtGlobal>

// What the library asks of the fetcher of one online site. The fetch layer's fetchers implement
// it; the library and the windows make them through VLFetcherFactory by class name, so that they
// need not include the fetch layer, which stands beside them.
//
// A fetcher serves one fetch run at a time: every run (editor, scan window, multiple add,
// backfill) makes its own fetchers.
class VLSiteFetcher
{
public:
    virtual ~VLSiteFetcher() = default;

    // The attribute keys this site can fill.
    virtual QStringList fetchableKeys() const = 0;

    // The fetcher's place among the library's active sites, from 0: a result of a lower order wins
    // when results are merged.
    qint64 order() const { return m_order; }
    void setOrder(qint64 order) { m_order = order; }

private:
    qint64 m_order = 0;
};
