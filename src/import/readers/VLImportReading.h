#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// What a reader of another program's catalogue gives the sheet that lands it. Readers fill these
// and know nothing of the sheet; the sheet hands each record to VLImportLanding.

// A cover read by an importer: its bytes, where they came from (a path or an address, whose
// extension may name the format) and the format when the source fixes one ("JPEG", "PNG"...).
struct VLImportCover
{
    QByteArray data;
    QString url;
    QString type;
    // Chosen by the user rather than fetched.
    bool isUser = false;
};

// One record of the source and its cover, if it has one.
struct VLImportRecord
{
    QVariantMap attributes;
    VLImportCover cover;
};

// Everything the source holds, or why it cannot be read (then nothing lands).
struct VLImportReading
{
    QList<VLImportRecord> records;
    QString failure;
};
