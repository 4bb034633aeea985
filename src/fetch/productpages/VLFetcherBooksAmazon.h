#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "fetch/VLFetcherFamily.h"
#include "fetch/productpages/VLProductPageFetcher.h"

// Completes a book from the product page of one country site, found by its ISBN, and fetches its
// cover. The eight countries are the rows of members(); each is a row of family() under its own class
// name ("VLFetcherBooksAmazonUS").
class VLFetcherBooksAmazon : public VLProductPageFetcher
{
public:
    struct Member
    {
        VLProductPageMember site;
        // The word a page count is written with ("320 pages").
        QString pagesWord;
        // Whether the page count's entry is found under the format ignoring case.
        bool pagesKeyIgnoresCase = false;
        // Whether the edition is written after a label ("Auflage: 5").
        bool editionAfterLabel = false;
    };

    // The common prefix of the members' class names.
    static const QString classPrefix;
    static const VLFetcherFamily &family();
    static const QList<Member> &members();

    explicit VLFetcherBooksAmazon(const Member &member, QObject *parent = nullptr);

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Steps of the product page, each writing only what is requested.
    void processTitle(QVariantMap &page);
    void processPages(const QVariantMap &page);
    void processPublisherLine(const QVariantMap &page);
    void processAuthors(const QVariantMap &page);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;

    const Member &m_book;
};
