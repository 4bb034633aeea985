#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "fetch/VLFetcher.h"

// What the fetchers of national and union library catalogues share. Each catalogue is one
// subclass that holds only its addresses, page markers and field mapping; the frame holds its
// identity, the rules several catalogues read their records by, and the catalogue's promise to
// the fetch manager: whatever was found, even nothing, is handed back with the input codes and
// "locale", so a catalogue never gives up and never passes an item on to another site.
class VLCatalogueFetcher : public VLFetcher
{
    Q_OBJECT

public:
    // A catalogue's identity, as constant data.
    struct Identity
    {
        QString className; // as the fetcher registry knows it
        QString sourceIdentifier; // the source it serves in a library's site list
        QString type; // no other fetcher shares it, so each catalogue runs a chain of its own
        QString site; // the site name of VLSiteHosts
        QString locale;
        QString englishName; // the key of the localised display name
        QStringList furtherKeys; // fetchable beyond commonKeys()
        bool rateLimited = false; // at most one request per VLCatalogueRateLimit::interval()
    };

    // The identity must outlive the fetcher (each catalogue keeps its own as a constant).
    explicit VLCatalogueFetcher(const Identity &identity, QObject *parent = nullptr);

    QString type() const override { return m_identity.type; }
    QString name() const override;
    QString locale() const override { return m_identity.locale; }
    QString className() const override { return m_identity.className; }
    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;
    const Identity &identity() const { return m_identity; }

    // Reads one page of the catalogue, downloaded or not (nothing: a failed request): writes what
    // it finds into dict() and may queue further pages. Tests and the fuzz harness call it
    // directly; a fetch calls it for every page it downloads.
    void readPage(const QString &fetchKey, const std::optional<QByteArray> &bytes);

    // The keys every catalogue can fill.
    static QStringList commonKeys();
    // The subject headings of a MARC record, in the order catalogues list them.
    static const QStringList &subjectTags();

    // --- Shared readings of catalogue texts ----------------------------------------------------
    // The text strictly between the first start marker and the first end marker after it, as the
    // page has it (markup and references kept); nothing when a marker is missing.
    static std::optional<QString> between(const QString &text, const QString &start, const QString &end);
    // The page count of a physical description ("xii, 345 p. :", "2 v. (xii, 1024 p.)", "314
    // pages"): the number just before the page word ("pages", "p.", "pp.", "s.", "S.", "sider",
    // "Seiten"), from 1 to 99999.
    static std::optional<int> pageCount(const QString &extent);
    // The first run of four decimal digits ("c1985." gives "1985"); nothing in "[19--?]".
    static std::optional<QString> yearString(const QString &text);
    // The publication date of the year found in the text: 15 June of it at 12:00, which
    // "datePublished" stores with the year precision 2.
    static std::optional<QDateTime> publicationDate(const QString &dateText);
    // The text without the punctuation that ends an element of a catalogue record (" /", " :",
    // " ;", ",", and a full stop unless it ends an initial or an abbreviation such as "Jr."),
    // trimmed.
    static QString withoutEndPunctuation(const QString &text);
    // A heading written surname first ("Austen, Jane,") as the name reads ("Jane Austen"): one
    // final character of `finalMarks` and the end punctuation removed, then the part after the
    // first comma put first.
    static QString reversedName(const QString &heading, const QString &finalMarks);
    // The trimmed text without one final character of `marks` (the first found of them), trimmed.
    static QString withoutFinalMark(const QString &text, const QString &marks);
    // The name the language table gives a three-letter MARC code.
    static std::optional<QString> languageName(const QString &code);
    // The text between the markers, searched from `window` characters before the anchor position
    // (or from the start of the text): a hit list links its record just before the mark that
    // tells it is a hit.
    static std::optional<QString> betweenNear(
        const QString &text, qsizetype anchor, qsizetype window, const QString &start, const QString &end);
    // The value of the run of decimal digits that starts at the position; -1 when no digit stands
    // there. A run too long for any count reads as a number beyond every range.
    static qlonglong digitRunValue(const QString &text, qsizetype position);
    // Every decimal digit of the text read as one number ("cop. 2005" is 2005, "2005-2006" is
    // 20052006); -1 when the text has none.
    static qlonglong joinedDigitsValue(const QString &text);
    // The text without one mark at its end (or start), when it has one there.
    static QString withoutFinal(const QString &text, QChar mark);
    static QString withoutLeading(const QString &text, QChar mark);

protected:
    // What readPage() does for the page of one fetch key.
    virtual void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) = 0;

    bool isRequested(const QString &key) const { return requestedFetchKeys().contains(key); }
    // The ISBN most catalogues search for: the processed ISBN with a final "x" in upper case; empty
    // without one.
    QString searchedIsbn() const;
    // Writes the value when the key is requested; a blank text is no value.
    void storeText(const QString &key, const QString &text);
    void storeList(const QString &key, const QStringList &texts);
    // "datePublished" as the middle of the year found in the text, with year precision.
    void storeYear(const QString &dateText);
    void storePages(const QString &extent);
    // "datePublished" as the middle of the year, with year precision, for a year from 1 to 9999.
    void storeYearNumber(qlonglong year);
    // "pages" for a count from 1 to `largest`.
    void storePageNumber(qlonglong count, qlonglong largest = 99999);
    // A downloaded cover under the key, when it is requested and the bytes make a picture.
    void storeImage(const QString &key, const std::optional<QByteArray> &bytes);

    // An address on the catalogue's site.
    QUrl siteUrl(const QString &pathAndQuery) const;
    // Appends the page to the pages to fetch.
    void queuePage(const QString &fetchKey, const QUrl &url);
    // Starts with the one page given, or with nothing to fetch when there is no address.
    void startWithPage(const QString &fetchKey, const QUrl &url);

    void processData() override;
    bool canFetch() override;
    void fetchEnded() override;

private:
    void fetchTimerFired();

    const Identity &m_identity;
    // Holds a request of a rate-limited catalogue until its site may be asked again.
    QTimer m_fetchTimer;
};
