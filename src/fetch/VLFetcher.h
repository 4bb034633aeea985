#pragma once

#include <QByteArray>

// A fetcher of one online site. Only the class-level check of fetched pictures lives here so far.
class VLFetcher
{
public:
    // Whether the bytes make a picture more than one pixel wide and high (VLCategory::isValidImage,
    // where the model finds it too).
    static bool isValidImage(const QByteArray &data);
};
