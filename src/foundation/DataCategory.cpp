/*
 * Turns bytes into Base64 text and back, hashes and signs them with OpenSSL, reads them as UTF-8
 * and resolves a stored path to a file URL. Both Base64 directions put a filter in front of a
 * memory BIO: writing into the chain encodes, reading from it decodes. Failure shows only in the
 * return value, and no function keeps state between calls.
 */
#include "foundation/DataCategory.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace VLCategory {

namespace {

struct BioChainDeleter
{
    // Frees the whole chain, so whoever owns the filter also owns the memory BIO behind it.
    void operator()(BIO *chain) const { BIO_free_all(chain); }
};
using BioChain = std::unique_ptr<BIO, BioChainDeleter>;

// A Base64 filter in front of the given end of the chain; nothing when OpenSSL cannot make it.
BioChain base64Chain(BIO *end, bool oneLine)
{
    // Ownership is taken first, so the end is freed when the filter cannot be made; a null end
    // from a failed BIO_new stops here too.
    BioChain tail(end);
    if (!tail)
        return nullptr;
    BIO *filter = BIO_new(BIO_f_base64());
    if (!filter)
        return nullptr;
    if (oneLine)
        BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
    // The tail is released only once the filter exists; the returned head then owns both.
    return BioChain(BIO_push(filter, tail.release()));
}

constexpr int sha256Length = 32;

} // namespace

QString base64EncodedString(const QByteArray &data)
{
    BIO *sink = BIO_new(BIO_s_mem());
    const BioChain chain = base64Chain(sink, true);
    if (!chain)
        return {};
    // BIO_write counts in int: larger data goes in parts.
    for (qsizetype written = 0; written < data.size();) {
        const int part = int(std::min<qsizetype>(data.size() - written, INT_MAX));
        const int accepted = BIO_write(chain.get(), data.constData() + written, part);
        if (accepted <= 0)
            return {};
        written += accepted;
    }
    // The filter holds back bytes that do not fill a group of three. The flush writes them with
    // their padding, so it must come before the sink is read.
    if (BIO_flush(chain.get()) != 1)
        return {};
    char *bytes = nullptr;
    // These bytes still belong to the sink; fromLatin1 copies them before the chain is freed.
    const long count = BIO_get_mem_data(sink, &bytes);
    return QString::fromLatin1(bytes, count);
}

QByteArray decodeBase64WithNewLines(const QByteArray &data, bool newLines)
{
    if (data.isEmpty() || data.size() > INT_MAX)
        return {};
    // The memory BIO reads the caller's bytes in place, without a copy.
    const BioChain chain = base64Chain(BIO_new_mem_buf(data.constData(), int(data.size())), !newLines);
    if (!chain)
        return {};
    QByteArray decoded;
    char buffer[512];
    for (int count; (count = BIO_read(chain.get(), buffer, sizeof buffer)) > 0;)
        decoded.append(buffer, count);
    return decoded;
}

std::optional<QString> htmlString(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs during this conversion to QString, so hasError() has an answer only
    // afterwards.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray sha256Digest(const QByteArray &data)
{
    QByteArray digest(sha256Length, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &length,
            EVP_sha256(), nullptr)
        != 1)
        return {};
    return digest;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message, int outputLength)
{
    if (key.size() > INT_MAX)
        return {};
    QByteArray mac(sha256Length, Qt::Uninitialized);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
            reinterpret_cast<unsigned char *>(mac.data()), &length))
        return {};
    // A request for 40 bytes gives 32, a negative one gives none.
    mac.truncate(std::clamp(outputLength, 0, sha256Length));
    return mac;
}

QUrl fileURLFromBookmark(const QByteArray &bookmark)
{
    // Bookmarks come back from the user's settings, which anyone can edit: only a well-formed
    // absolute path is taken.
    if (bookmark.isEmpty() || bookmark.contains('\0'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(bookmark);
    if (decoder.hasError() || !QDir::isAbsolutePath(path))
        return {};
    const QString cleanPath = QDir::cleanPath(path);
    if (!QFileInfo::exists(cleanPath))
        return {};
    return QUrl::fromLocalFile(cleanPath);
}

bool holdsUndefinedWindows1252Byte(QByteArrayView bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        // A plain char may be signed, and 0x81 would then compare as -127.
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    });
}

} // namespace VLCategory
