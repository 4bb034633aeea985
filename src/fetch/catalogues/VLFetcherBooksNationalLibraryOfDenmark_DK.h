#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "fetch/catalogues/VLMarcFieldTable.h"

// The catalogue of the Danish national library, a search system that works in sessions: the first
// lookup of the program asks the front page for a session, every lookup then searches the ISBN in
// that session and reads the MARC display of the first hit. The catalogue ends a session after a
// while; a lookup in an ended session finds nothing, and it then asks for a new one once.
class VLFetcherBooksNationalLibraryOfDenmark_DK : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString page1; // the session page
    static const QString page2; // the ISBN search in the session
    static const QString page3; // the MARC display of the first hit
    // The site of the search host, beside the front host of the catalogue's own site.
    static const QString searchSite;

    explicit VLFetcherBooksNationalLibraryOfDenmark_DK(QObject *parent = nullptr);

    static const Identity &catalogue();

    // The catalogue session every lookup of the program searches in, whichever fetcher made it;
    // empty while there is none. Read and written on the main thread only.
    static QString sidString();
    // Replaces the session; an empty or blank one counts as none.
    static void setSidString(const QString &sid);

    static std::optional<VLMarcFieldTable> marcDictionaryFromRawData(const QString &text);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;
    void processData() override;

private:
    QUrl searchUrl(const QString &sid) const;
    // Whether a link of a page leads to the catalogue itself.
    static bool isCatalogueLink(const QUrl &url);
    void readSessionPage(const std::optional<QByteArray> &bytes);
    void readSearchPage(const std::optional<QByteArray> &bytes);
    void readRecordPage(const std::optional<QByteArray> &bytes);
    void mapRecord(const VLMarcFieldTable &record);
    void mapLanguages(const VLMarcFieldTable &record);

    // The search runs in a session an earlier lookup stored, which the catalogue may have ended.
    bool m_searchesInStoredSession = false;
    // The search found nothing in a stored session: the lookup begins again at the session page.
    bool m_renewsSession = false;
};
