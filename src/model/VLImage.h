#pragma once

#include <QByteArray>
#include <QString>

#include "platform/store/VLStoredObject.h"

class VLObjectContext;

// The stored record of an item's cover picture. The picture's file is staged in the library's
// staging folder until the record is first saved, and lives in the package's "images" folder
// after that; path() follows it.
class VLImage : public VLStoredObject
{
public:
    static const QString filenameKey;

    QString filename() const;
    // The picture file's full path; nothing without a usable file name or outside a library's
    // context. For a staged picture it makes the staging folders when they are missing.
    QString path() const;
    // The picture's bytes, read from the file once and kept; nothing when the file cannot be read
    // or is not a regular file of its own, a link included (and then the next call tries again).
    QByteArray imageData();
    // The kept bytes, or the file's bytes without keeping them.
    QByteArray imageDataUncached() const;
    // Whether a save has written the record (and so filed its picture in the package).
    bool hasBeenSaved() const;

    QByteArray cachedImageData() const { return m_cachedImageData; }
    void setCachedImageData(const QByteArray &data) { m_cachedImageData = data; }

    // A copy of the record in another (or the same) context under a fresh file name with the same
    // extension; no file is copied.
    VLImage *clone(VLObjectContext *context) const;

private:
    QByteArray m_cachedImageData;
};
