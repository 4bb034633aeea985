#pragma once

#include "fetch/shops/VLInternetBookshopFetcher.h"

// A movie at the Italian web bookshop, by its UPC: title, producer and year, price, discs, the
// technical block (region, picture format, running time), directors, the cast without roles,
// original year, description, and the cover made from the UPC.
class VLFetcherMoviesInternetBookshop_IT : public VLInternetBookshopFetcher
{
    Q_OBJECT

public:
    // The size of the picture the shop shows for a movie it has no cover of.
    static constexpr qsizetype placeholderSize = 1822;

    explicit VLFetcherMoviesInternetBookshop_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<RuleRow> &rows();
    // The rules read within the technical block.
    static const QList<RuleRow> &technicalRows();

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> code() const override { return upcForm(); }
    QString productPath() const override { return QStringLiteral("/dvd/%1//.html"); }
    QString coverSite() const override;
    QString coverPath() const override { return QStringLiteral("/cop/copdth.asp?e=%1"); }
    const QList<RuleRow> &ruleRows() const override { return rows(); }
    void readOwn(const std::optional<QString> &text) override;
    bool isPlaceholderCover(const QByteArray &bytes) const override { return bytes.size() == placeholderSize; }

private:
    void readTechnicalBlock(const QString &text);
};
