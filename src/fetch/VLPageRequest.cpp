#include "fetch/VLPageRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "fetch/VLFetchLog.h"
#include "foundation/URLCategory.h"
#include "foundation/URLRequestCategory.h"
#include "foundation/VLReplySizeGuard.h"
#include "foundation/VLSiteHosts.h"

namespace {

// An error status the server answered with, whose page is still delivered. The network layer
// reports some failures of its own (a compressed page it refuses to unpack) with the same codes,
// under a status that is no error.
bool isHttpError(QNetworkReply::NetworkError error, int status)
{
    const bool statusCode = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return statusCode && status >= 400;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An address as it may appear in the log: no query (it can carry keys and signatures), no user.
QString loggableAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

} // namespace

VLPageRequest::VLPageRequest(QObject *parent)
    : QObject(parent)
    , m_sizeLimit(VLReplySizeGuard::pageSizeLimit)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("no answer within %1 ms").arg(m_timeout.count())); });
}

VLPageRequest::~VLPageRequest()
{
    abort();
}

bool VLPageRequest::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest VLPageRequest::webRequest(const QUrl &url)
{
    QNetworkRequest request(VLSiteHosts::isPlainHttpSite(url) ? url : VLCategory::ensureSecure(url));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return VLCategory::updatedHeaderRequest(request);
}

QNetworkAccessManager *VLPageRequest::makeNetworkAccessManager(QObject *parent)
{
    // Cookies live in the default jar, in memory, for the manager's life; there is no cache unless
    // one is set.
    auto *manager = new QNetworkAccessManager(parent);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

void VLPageRequest::loadPage(
    const QUrl &url, std::chrono::milliseconds timeout, QObject *context, std::function<void(const QByteArray &)> done)
{
    if (!context || !done)
        return;
    // The request belongs to the context, so that it ends with it.
    auto *request = new VLPageRequest(context);
    request->setTimeout(timeout);
    // Answered from the context's event loop: never before the asker has returned, and never from
    // inside a reply's signal, which the answer might end.
    const auto answerLater = [guard = QPointer<QObject>(context), done](const QByteArray &page) {
        if (guard)
            QMetaObject::invokeMethod(
                guard.data(), [done, page] { done(page); }, Qt::QueuedConnection);
    };
    const bool started
        = request->start(webRequest(url), QByteArrayLiteral("GET"), {}, [request, answerLater](const Answer &answer) {
              request->deleteLater();
              if (!answer.failure.isEmpty())
                  qCInfo(vellumoFetch).noquote() << answer.failure;
              answerLater(answer.isSuccess() ? *answer.body : QByteArray());
          });
    if (!started) {
        request->deleteLater();
        answerLater({});
    }
}

bool VLPageRequest::start(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
    std::function<void(const Answer &)> finished)
{
    abort();
    if (!isWebAddress(request.url()))
        return false;
    m_request = request;
    m_verb = verb;
    m_body = body;
    m_finished = std::move(finished);
    m_redirects = 0;
    m_buffer.clear();
    startReply();
    // One time-out for the page, redirects included.
    m_timer.start(m_timeout);
    return true;
}

void VLPageRequest::abort()
{
    m_timer.stop();
    m_finished = nullptr;
    m_buffer.clear();
    if (QNetworkReply *reply = m_reply) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void VLPageRequest::startReply()
{
    if (!m_manager)
        m_manager = makeNetworkAccessManager(this);
    QNetworkReply *reply
        = m_verb == "GET" ? m_manager->get(m_request) : m_manager->sendCustomRequest(m_request, m_verb, m_body);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &VLPageRequest::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &VLPageRequest::replyFinished);
    VLReplySizeGuard::guard(reply, m_sizeLimit, [request = QPointer(this), reply] {
        if (request && request->m_reply == reply)
            request->fail(QStringLiteral("the page is larger than %1 bytes").arg(request->m_sizeLimit));
    });
}

void VLPageRequest::readAvailable()
{
    if (m_reply && !VLReplySizeGuard::readWithin(m_reply, m_buffer, m_sizeLimit))
        fail(QStringLiteral("the page is larger than %1 bytes").arg(m_sizeLimit));
}

void VLPageRequest::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    readAvailable();
    if (m_reply != reply)
        return; // over the size limit
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (isRedirect(status) && reply->hasRawHeader("Location")) {
        followRedirect();
        return;
    }
    if (error != QNetworkReply::NoError && !isHttpError(error, status)) {
        fail(reply->errorString());
        return;
    }
    answer({m_buffer, status, QString()});
}

bool VLPageRequest::followRedirect()
{
    QNetworkReply *reply = m_reply;
    const QUrl proposed = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    const QUrl target = m_redirectRewrite ? m_redirectRewrite(proposed).value_or(proposed) : proposed;
    if (!isWebAddress(target)) {
        fail(QStringLiteral("redirect to %1, which is no web address").arg(target.scheme()));
        return false;
    }
    if (++m_redirects > maximumRedirects) {
        fail(QStringLiteral("more than %1 redirects").arg(maximumRedirects));
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    m_reply.clear();
    // As browsers do: a 303, and a 301 or 302 after a POST, go on with a plain GET.
    if (status == 303 || ((status == 301 || status == 302) && m_verb != "GET")) {
        m_verb = QByteArrayLiteral("GET");
        m_body.clear();
    }
    m_request.setUrl(target);
    m_buffer.clear();
    startReply();
    return true;
}

void VLPageRequest::fail(const QString &reason)
{
    if (!m_reply)
        return;
    answer({std::nullopt, 0, QStringLiteral("%1 (%2)").arg(reason, loggableAddress(m_reply->url()))});
}

void VLPageRequest::answer(const Answer &answer)
{
    // Ended before the answer is given: the one who takes it may start the next request at once,
    // or end the request's owner.
    auto finished = std::move(m_finished);
    abort();
    if (finished)
        finished(answer);
}
