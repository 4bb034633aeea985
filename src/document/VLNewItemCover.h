#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include "model/VLAttributeKeys.h"

// The cover a new item takes in (VLItem::takeInCover): a picture and its bytes (the bytes win
// when both are given), the address and format they came with, and whether the user chose it.
// None of them removes the cover, which a new item does not have.
struct VLNewItemCover
{
    QImage picture;
    QByteArray data;
    QString url;
    QString type;
    bool isUser = false;

    // A looked-up row's: the bytes under "image" and the address under "imageUrl".
    static VLNewItemCover ofFetchedRow(const QVariantMap &row)
    {
        return {QImage(), row.value(VLAttributeKey::image).toByteArray(), row.value(VLAttributeKey::imageUrl).toString(),
            QString(), false};
    }
};
