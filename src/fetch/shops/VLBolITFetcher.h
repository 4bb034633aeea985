#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "fetch/shops/VLShopFetcher.h"

// What the fetchers of the Italian web shop share. The shop's search for a code answers with the
// product page, which one fetch reads: the title, the detail blocks (short paragraphs, each led by
// a label such as "Editore" or "Pubblicato"), the names linked as authors, the price and the
// cover named in the page's picture tag. The base holds the search, the reader of the detail
// blocks and the names; each fetcher holds its table of labels and the reading of its people.
class VLBolITFetcher : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;

    // How the text after a label is read.
    enum class Reading {
        Text,
        Integer, // its digits, above 0 and below 100000
        Digits, // the text's digits alone, possibly none
        Day, // day/month/year, with the precision of a day
    };

    // One label of the detail blocks, read up to the end marker into the key.
    struct DetailRow
    {
        QString label;
        QString key;
        QString end;
        Reading reading = Reading::Text;
        QString notInBlockWith = {}; // a block holding this text is not read for this label
        bool firstWins = false; // a later block does not replace the value
    };

    // The date of a "15/03/2004" text; nothing for another shape or a day the calendar lacks.
    static std::optional<QDateTime> publicationDay(const QString &text);

protected:
    // The search's "crc" answers books ("164") or movies and albums ("208").
    VLBolITFetcher(const Identity &identity, QString category, QObject *parent = nullptr);

    virtual std::optional<QString> searchCode() const = 0;
    virtual const QList<DetailRow> &detailRows() const = 0;
    // Reads the people and what else only this kind of goods has.
    virtual void readGoods(const QString &text) = 0;

    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

    // The names of every link marked as an author's in the text, in order.
    static QStringList authorNames(const QString &text);
    // Writes the names under the key when there is one.
    void storeNames(const QString &key, const QStringList &names);
    void readDescription(const QString &text);

private:
    void readDetailBlocks(const QString &text);
    void readDetail(const DetailRow &row, const QString &block);

    QString m_category;
};
