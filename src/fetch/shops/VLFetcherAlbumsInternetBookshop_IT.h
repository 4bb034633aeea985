#pragma once

#include "fetch/shops/VLInternetBookshopFetcher.h"

// A music album at the Italian web bookshop, by its UPC: title, artists, label, price, discs,
// format, the day of publication in Italian, the track list, and the cover made from the UPC on
// the shop's album cover service.
class VLFetcherAlbumsInternetBookshop_IT : public VLInternetBookshopFetcher
{
    Q_OBJECT

public:
    // The size of the picture the shop shows for an album it has no cover of.
    static constexpr qsizetype placeholderSize = 6915;

    explicit VLFetcherAlbumsInternetBookshop_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<RuleRow> &rows();
    // The Italian month names, lower case, in calendar order.
    static const QStringList &monthNames();
    // The day of a date text ("12 marzo 2004", in any case); nothing for another shape.
    static std::optional<QDateTime> releaseDay(const QString &text);

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> code() const override { return upcForm(); }
    QString productPath() const override { return QStringLiteral("/disco/%1/"); }
    QString coverSite() const override { return QStringLiteral("InternetBookshopAlbumCovers"); }
    QString coverPath() const override { return QStringLiteral("/cop/copmjc.asp?e=%1&f=B"); }
    const QList<RuleRow> &ruleRows() const override { return rows(); }
    void readOwn(const std::optional<QString> &text) override;
    bool isPlaceholderCover(const QByteArray &bytes) const override { return bytes.size() == placeholderSize; }

private:
    void readDate();
    void readTracks();
};
