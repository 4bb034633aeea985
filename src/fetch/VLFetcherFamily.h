#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "model/VLFetcherFactory.h"

// A family of fetcher classes, written one way: a table of rows, each naming a class and how to
// make a fetcher of it. The members of a family usually share one body of logic and differ by a
// row of data (one country site each). Every family is listed once, in VLFetcherFamilies.
class VLFetcherFamily
{
public:
    struct Row
    {
        QString className;
        VLFetcherFactory::Maker make;
    };

    VLFetcherFamily() = default;
    VLFetcherFamily(QString name, QList<Row> rows);

    // The family of one fetcher class over a table of members, a member's class name being the
    // family's name with the member's country ("VLFetcherBooksAmazon" + "US"). Each fetcher holds
    // its member by reference: the table lives as long as the program.
    template <typename Fetcher, typename Member, typename CountryOf>
    static VLFetcherFamily ofMembers(const QString &name, const QList<Member> &members, CountryOf countryOf)
    {
        QList<Row> rows;
        for (const Member &member : members) {
            rows.append({name + countryOf(member),
                [&member]() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<Fetcher>(member); }});
        }
        return VLFetcherFamily(name, std::move(rows));
    }

    // The common prefix of the family's class names.
    const QString &name() const { return m_name; }
    const QList<Row> &rows() const { return m_rows; }
    QStringList classNames() const;

    // A new fetcher of one of the family's classes; nothing for a name that is no row's.
    std::unique_ptr<VLSiteFetcher> create(const QString &className) const;
    // Makes every row known to VLFetcherFactory by its class name.
    void registerRows() const;

private:
    QString m_name;
    QList<Row> m_rows;
};
