/*
 * Carries a fetch at the web bookshop from the code to the cover. queueFirstPages asks for the
 * product page, and readPageOfKey runs the subclass's rule table over it, lets readOwn add or
 * correct values, and then queues the cover. The rules write into dict(), so readOwn can rely on
 * their results. Without a code no page is queued.
 */
#include "fetch/shops/VLInternetBookshopFetcher.h"

#include "model/VLAttributeKeys.h"

const QString VLInternetBookshopFetcher::mainPage = QStringLiteral("main");

VLInternetBookshopFetcher::VLInternetBookshopFetcher(const Identity &identity, QObject *parent)
    : VLShopFetcher(identity, parent)
{
}

void VLInternetBookshopFetcher::queueFirstPages()
{
    if (const std::optional<QString> productCode = code())
        queuePage(mainPage, codeUrl(identity().site, productPath(), *productCode));
}

void VLInternetBookshopFetcher::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey != mainPage)
        return;
    // A failed download reads as an empty page.
    const std::optional<QString> text
        = decoded(bytes.value_or(QByteArray()), {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (text)
        runRules(ruleRows(), *text);
    // Called even when the text could not be decoded, so an override has to check for a missing
    // text itself.
    readOwn(text);
    // The cover is named by the code, so it is looked for even when the page told nothing.
    if (isRequested(VLAttributeKey::imageUrlLarge)) {
        if (const std::optional<QString> coverCode = code())
            setCoverAddress(codeUrl(coverSite(), coverPath(), *coverCode));
    }
    queueCover();
}

// Rows run in table order. One marked onlyWhenUnset is skipped if its key already has a value,
// which makes it a fallback for an earlier row and its place in the table matter.
void VLInternetBookshopFetcher::runRules(const QList<RuleRow> &rows, const QString &text)
{
    for (const RuleRow &row : rows) {
        if (!row.onlyWhenUnset || !dict().contains(row.key))
            runRule(row, text);
    }
}

void VLInternetBookshopFetcher::runRule(const RuleRow &row, const QString &text)
{
    // An inner start marker selects the longer form of each helper, with a second pair of markers;
    // the inner end is ignored without it.
    const bool outer = !row.innerStart.isEmpty();
    switch (row.rule) {
    case Rule::Text:
        if (outer)
            updateStringForKey(row.key, text, row.start, row.end, row.innerStart, row.innerEnd);
        else
            updateStringForKey(row.key, text, row.start, row.end);
        break;
    case Rule::List:
        if (outer)
            updateMultipleStringForKey(row.key, text, row.start, row.end, row.innerStart, row.innerEnd, row.flatten);
        else
            updateMultipleStringForKey(row.key, text, row.start, row.end, row.flatten);
        break;
    case Rule::Price:
        if (outer)
            updatePriceForKey(row.key, text, row.start, row.end, row.innerStart, row.innerEnd, 100.0);
        else
            updatePriceForKey(row.key, text, row.start, row.end, 100.0);
        break;
    case Rule::Integer:
        if (outer)
            updateIntegerForKey(row.key, text, row.start, row.end, row.innerStart, row.innerEnd);
        else
            updateIntegerForKey(row.key, text, row.start, row.end);
        break;
    // The key is emptied first, so that a rule that finds nothing leaves it absent. An older value
    // would otherwise be taken for the year just read and stored again.
    case Rule::Year: {
        // The rule leaves the year's number, which stands for the middle of that year.
        dict().remove(row.key);
        updateYearForKey(row.key, text, row.start, row.end, true);
        const QVariant year = dict().take(row.key);
        if (year.isValid())
            storeYearOfText(row.key, year.toString());
        break;
    }
    }
}
