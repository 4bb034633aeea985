#pragma once

#include <QByteArray>

// A fetcher of one online site. Only the class-level check of fetched pictures lives here so far.
class VLFetcher
{
public:
    // Whether the bytes make a picture more than one pixel wide and high. Sites answer a missing
    // cover with a transparent 1x1 picture, which is no cover at all.
    static bool isValidImage(const QByteArray &data);
};
