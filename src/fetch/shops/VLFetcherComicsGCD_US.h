#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "fetch/shops/VLComicFetcher.h"

// The Grand Comics Database: one issue page by the database's issue number, read by markers, then
// the cover in its large size and, when that is no picture, in its medium one.
class VLFetcherComicsGCD_US : public VLComicFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherComicsGCD_US(QObject *parent = nullptr);

    static const Database &database();

    // The first price of a price list ("0.10 USD; 0.15 CAD") in one of the currencies, tried in
    // the list's order for each entry; with its currency.
    static std::optional<std::pair<double, QString>> priceOfText(const QString &text, const QStringList &currencies);
    // The cover date of the text beside the issue's name ("(September 1962)"): the 15th of the
    // month (precision 1), or 15 June of the year alone (precision 2).
    static std::optional<PartialDate> coverDateOfText(const QString &text);

protected:
    void readIssuePage(const QString &text) override;

private:
    void readTitle(const QString &text);
    void readBarcode(const QString &text);
    void readStories(const QString &text);
    void readCharacters(const QString &text);
    void readCredits(const QString &text);
    void readSeries(const QString &text);
    void readCoverDate(const QString &text);
    void readBinding(const QString &text);
    void readDescription(const QString &text);
    void readCoverAddresses(const QString &text);
};
