#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "fetch/catalogues/VLMarcFieldTable.h"

// The Norwegian union catalogue: an ISBN search, the record page of its hit, and that page's
// display form posted to get the record as MARC text. When the MARC answer shows a small cover,
// the large one comes from the catalogue's cover service.
class VLFetcherBooksNationalLibraryOfNorway : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString page1; // the hit list
    static const QString page2; // the record page with its display form
    static const QString marcPage; // the form's answer, the record as MARC text
    static const QString imagePage; // the large cover
    static const QString coverSite;
    // What the display form asks for: the record in MARC text, nothing mailed.
    static const QString marcFormContent;

    explicit VLFetcherBooksNationalLibraryOfNorway(QObject *parent = nullptr);

    static const Identity &catalogue();

    static std::optional<VLMarcFieldTable> marcDictionaryFromRawData(const QString &text);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readHitList(const std::optional<QByteArray> &bytes);
    void readRecordPage(const std::optional<QByteArray> &bytes);
    void readMarcPage(const std::optional<QByteArray> &bytes);
    void queueLargeCover(const QString &answer);
    void mapRecord(const VLMarcFieldTable &record);
};
