#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "fetch/VLFetcher.h"
#include "fetch/advertising/VLProductServiceCountry.h"

// One country's member of a kind of the product-advertising web service's fetchers: it runs in the
// shop's chain, takes its name and locale from its country, and reports its class name as the
// kind's prefix with the country's suffix ("VLFetcherAlbumsAmazonXMLUS"). A kind keeps its
// countries as rows of one table, each row naming its country; the member holds its row.
class VLProductServiceMember : public VLFetcher
{
    Q_OBJECT

public:
    QString type() const override;
    QString name() const override;
    QString locale() const override;
    QString className() const override;

protected:
    VLProductServiceMember(const QString &classPrefix, const VLProductServiceCountry &country, QObject *parent);

    const VLProductServiceCountry &country() const { return m_country; }

    // Queues the service's answer as the main page for a lookup by the input's UPC, else its
    // ASIN, and fetches it; gives up when no request can be sent.
    void startByUpcOrAsin(const QString &searchIndex, const QString &responseGroup);

    // The fetch key of the service's answer.
    static const QString mainPage;

private:
    const QString m_classPrefix;
    const VLProductServiceCountry &m_country;
};
