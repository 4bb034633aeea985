#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtEndian>
#include <gtest/gtest.h>

#include "FetchTestSupport.h"
#include "ShopPageCases.h"

namespace ShopTest {

// The sites of the shops that sell movies and albums besides books, and of their covers.
inline const QStringList goodsSites = {QStringLiteral("BolNL"), QStringLiteral("BolNLImages"), QStringLiteral("BolIT"),
    QStringLiteral("InternetBookshop"), QStringLiteral("InternetBookshopCovers"),
    QStringLiteral("InternetBookshopAlbumCovers")};

// The codes the fixtures are pages of.
inline const QString bookIsbn = QStringLiteral("0394529235");
inline const QString movieUpc = QStringLiteral("8012345678901");
inline const QString albumUpc = QStringLiteral("8012345678902");

inline QVariantMap movieCodes()
{
    return {{QStringLiteral("originalUpc"), movieUpc}};
}

inline QVariantMap albumCodes()
{
    return {{QStringLiteral("originalUpc"), albumUpc}};
}

// The cast of the names as the movie shops deliver it, without roles.
inline QVariantList castOf(const QStringList &names)
{
    QVariantList cast;
    for (const QString &name : names)
        cast.append(QVariantMap {{QStringLiteral("name"), name}});
    return cast;
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid picture of exactly the size in bytes: a small PNG with a private ancillary chunk of
// padding before its end, which every reader skips.
inline QByteArray paddedPicture(qsizetype size)
{
    QByteArray png = FetchTest::picture(4, 4);
    const qsizetype chunkOverhead = 12;
    const qsizetype padding = size - png.size() - chunkOverhead;
    EXPECT_GE(padding, 0) << "a picture of " << size << " bytes";
    const QByteArray body = QByteArrayLiteral("vlPd") + QByteArray(std::max<qsizetype>(padding, 0), 'x');
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(body.size() - 4), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    chunk += crc;
    // The last chunk, IEND, is twelve bytes long.
    png.insert(png.size() - chunkOverhead, chunk);
    return png;
}

// The shops' pages and covers on the loopback server.
class ShopGoodsTest : public ShopPageTest
{
protected:
    ShopGoodsTest()
    {
        for (const QString &site : goodsSites)
            shopHosts.set(site, server.baseUrl().toString());
    }
};

} // namespace ShopTest
