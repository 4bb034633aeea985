/*
 * Plays the script set in the public fields: the start queues the pages and requests the first,
 * and processData() records each page before acting on it. The fields are read at those moments,
 * so a test sets them before the fetch starts.
 */
#include "ScriptedFetcher.h"

ScriptedFetcher::ScriptedFetcher(QString className, qint64 order)
    : m_className(std::move(className))
{
    setOrder(order);
}

QVariantMap ScriptedFetcher::fetchKeyIdentifierDictionary() const
{
    return {{QStringLiteral("isbn"), QStringLiteral("originalIsbn")},
        {QStringLiteral("lccn"), QStringLiteral("originalLccn")}};
}

void ScriptedFetcher::startFetchingWithDictionary(const QVariantMap &input)
{
    ++starts;
    startedWith = input;
    ++allStarts;
    lastStartedWith = input;
    if (giveUpAtStart) {
        bail(QStringLiteral("scripted to give up"));
        return;
    }
    for (auto entry = answerAtStart.cbegin(); entry != answerAtStart.cend(); ++entry)
        dict().insert(entry.key(), entry.value());
    // A page without a request keeps its place in the queue, but any request stored under its key
    // is removed.
    for (const Page &page : std::as_const(pages)) {
        fetchKeys().append(page.key);
        if (page.request.isValid())
            fetchDict().insert(page.key, page.request);
        else
            fetchDict().remove(page.key);
    }
    setCurrentFetchKey(pages.isEmpty() ? QString() : pages.first().key);
    fetchURLWithCurrentKey();
}

void ScriptedFetcher::processData()
{
    seen.append({currentFetchKey(), data(), httpStatus()});
    // The hook replaces everything below, so it has to advance or bail itself.
    if (onPage) {
        onPage(*this);
        return;
    }
    if (giveUpOnPage) {
        bail(QStringLiteral("scripted to give up"));
        return;
    }
    for (auto entry = attributes.cbegin(); entry != attributes.cend(); ++entry)
        dict().insert(entry.key(), entry.value());
    advanceToNextFetchKey();
}

std::optional<QUrl> ScriptedFetcher::urlForRedirectedURL(const QUrl &url) const
{
    return redirect ? redirect(url) : std::nullopt;
}
