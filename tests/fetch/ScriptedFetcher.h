#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "fetch/VLFetcher.h"

// A fetcher that follows a script instead of reading a site: its pages (an address, a POST
// dictionary or nothing), what it does with each page, and whether it may send. It records what
// reached it.
class ScriptedFetcher : public VLFetcher
{
public:
    struct Page
    {
        QString key;
        QVariant request; // a QUrl, a POST dictionary, or nothing
    };

    // What processData() saw.
    struct Seen
    {
        QString key;
        std::optional<QByteArray> data;
        int httpStatus = 0;
    };

    explicit ScriptedFetcher(QString className = QStringLiteral("ScriptedFetcher"), qint64 order = 0);

    QString type() const override { return siteType; }
    QString name() const override { return QStringLiteral("Scripted"); }
    QString locale() const override { return QStringLiteral("US"); }
    QStringList fetchableKeys() const override { return fetchable; }
    QVariantMap fetchKeyIdentifierDictionary() const override;
    QString className() const override { return m_className; }

    // The script.
    QString siteType = QStringLiteral("Scripted");
    QList<Page> pages;
    // Entries put into the result at the start, before any page: a site that answers at once.
    QVariantMap answerAtStart;
    // Entries added to the result for every page read.
    QVariantMap attributes;
    QStringList fetchable = {QStringLiteral("title")};
    bool giveUpAtStart = false;
    bool giveUpOnPage = false;
    bool allowFetch = true;
    std::function<std::optional<QUrl>(const QUrl &)> redirect;
    // Runs instead of the default handling of a page when set.
    std::function<void(ScriptedFetcher &)> onPage;

    // What happened: the starts, the dictionary the last one was given, the pages read.
    int starts = 0;
    QVariantMap startedWith;
    // Every scripted fetcher's starts, and the dictionary the latest was given, kept after the
    // fetchers of a run are gone.
    static inline int allStarts = 0;
    static inline QVariantMap lastStartedWith;
    QList<Seen> seen;

    // A script sets up and reads what a fetch writes.
    using VLFetcher::advanceToNextFetchKey;
    using VLFetcher::bail;
    using VLFetcher::dict;
    using VLFetcher::fetchDict;
    using VLFetcher::fetchKeys;
    using VLFetcher::urlRequestWithURL;

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;
    bool canFetch() override { return allowFetch; }
    std::optional<QUrl> urlForRedirectedURL(const QUrl &url) const override;

private:
    QString m_className;
};
