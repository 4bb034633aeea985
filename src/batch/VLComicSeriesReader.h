#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

// Reads the page of a whole comic series on one of the two comic databases and cuts out one code
// per issue ("g" or "c" followed by the issue number), so that multiple add can take a run of
// comics at once. The page is fetched afresh each time through the fetch layer's page requests,
// without waiting, over the scheme the site table gives; a redirect may lead only to another web
// address. One reading at a time: a new one replaces the one in progress. Main thread only.
class VLComicSeriesReader : public QObject
{
    Q_OBJECT

public:
    // The types of a series link: "gcdn_series" and "cbdbn_series".
    static const QString gcdnSeriesType;
    static const QString cbdbnSeriesType;

    explicit VLComicSeriesReader(QObject *parent = nullptr);
    ~VLComicSeriesReader() override;

    static bool isSeriesType(const QString &type);

    // The address of a series' page; empty for another type, a blank code or an unknown site.
    static QUrl pageUrl(const QString &code, const QString &type);

    // The text of a page's bytes: UTF-8 when they are valid UTF-8, else Latin-1 (which reads any bytes).
    static QString pageText(const QByteArray &data);

    // The issue codes a series page lists, in page order and without repeats: the page is searched
    // without regard to case, a database's markers bound each issue number, and the digits between
    // them follow the database's letter. Nothing for another type or a page without the markers.
    static QStringList codesFromPage(const QString &page, const QString &type);

    // Starts reading the series and answers whether it did; finished() follows, also when the
    // reading fails (then with no codes). Refused for a blank code or another type.
    bool read(const QString &code, const QString &type);
    // Ends the reading in progress: finished() is not sent for it.
    void cancel();
    bool isReading() const;

    // How long the page may take before it is given up; 30 seconds unless set.
    static void setTransferTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds transferTimeout();

Q_SIGNALS:
    void finished(const QStringList &codes);

private:
    // The context of the reading in progress, which its page request belongs to.
    QPointer<QObject> m_reading;
};
