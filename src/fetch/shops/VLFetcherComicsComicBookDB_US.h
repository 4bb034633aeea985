#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "fetch/shops/VLComicFetcher.h"

// ComicBookDB: one issue page by the database's issue number, read by markers after a class its
// pages sprinkle over their attributes is taken out, then the cover, large or as a thumbnail.
class VLFetcherComicsComicBookDB_US : public VLComicFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherComicsComicBookDB_US(QObject *parent = nullptr);

    static const Database &database();

    // The page with the class "test" taken out of the class attributes where it stands alone,
    // first or last.
    static QString tidied(const QString &page);
    // The credits of the page's two credit areas, the headline's first: {"name", "role"} for
    // every linked name under a role marker, in the order the credit lines stand, each pair once.
    static QVariantList creditRoleDicts(const QString &page);
    // The cover date of its text: "September 1, 2008" (precision 0), "September 2008" (1), a
    // year alone (2).
    static std::optional<PartialDate> coverDateOfText(const QString &text);

protected:
    void readIssuePage(const QString &text) override;

private:
    void readTitle(const QString &text);
    void readStories(const QString &text);
    void readCharacters(const QString &text);
    void readFormat(const QString &text);
    void readCoverDate(const QString &text);
    void readCoverAddress(const QString &text);
};
