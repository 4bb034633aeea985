#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The French national library: an ISBN search whose first record leads to its INTERMARC view, in
// which every field is a block headed by its tag label and every subfield follows a "$" label.
class VLFetcherBooksBNF_FR : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString searchPage;
    static const QString resultsPage;

    explicit VLFetcherBooksBNF_FR(QObject *parent = nullptr);

    static const Identity &catalogue();

    // The text of the subfield in the first field of the tag, flattened and without "|"; nothing
    // when it is missing or blank.
    static std::optional<QString> textFromText(const QString &text, const QString &tag, const QString &code);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    static std::optional<QString> pageText(const std::optional<QByteArray> &bytes);
    void readSearchPage(const std::optional<QByteArray> &bytes);
    void readIntermarcView(const QString &page);
    void updateTextFromText(const QString &text, const QString &key, const QString &tag, const QString &code);
};
