#pragma once

#include "fetch/shops/VLInternetBookshopFetcher.h"

// A book at the Italian web bookshop, by its EAN: title, publisher, authors (written surname
// first), price, year, format and pages of the data row, description, and the cover made from
// the EAN, a small picture being the shop's placeholder.
class VLFetcherBooksInternetBookshop_IT : public VLInternetBookshopFetcher
{
    Q_OBJECT

public:
    // The largest picture the shop shows for a book it has no cover of.
    static constexpr qsizetype placeholderSize = 3000;

    explicit VLFetcherBooksInternetBookshop_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<RuleRow> &rows();

protected:
    std::optional<QString> code() const override { return eanForm(); }
    QString productPath() const override { return QStringLiteral("/ser/serdsp.asp?isbn=%1"); }
    QString coverSite() const override;
    QString coverPath() const override { return QStringLiteral("/cop/copj13.asp?f=%1"); }
    const QList<RuleRow> &ruleRows() const override { return rows(); }
    void readOwn(const std::optional<QString> &text) override;
    bool isPlaceholderCover(const QByteArray &bytes) const override { return bytes.size() <= placeholderSize; }

private:
    void readAuthors();
    void readDataRow(const QString &text);
};
