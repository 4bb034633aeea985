#pragma once

#include "fetch/shops/VLBolNLFetcher.h"

// A book at the Dutch web shop, by its ISBN-10: the title, the binding, the authors and
// co-authors, the price, the list of details (publisher, month of publication, pages), the
// description and the cover.
class VLFetcherBooksBOL_NL : public VLBolNLFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherBooksBOL_NL(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    std::optional<QString> searchCode() const override { return isbn10Form(); }
    QString searchPath() const override;
    void readProduct(const QString &text) override;

private:
    void readAuthors(const QString &text);
    void readDetailList(const QString &text);
};
