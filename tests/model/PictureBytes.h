#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstring>

#include "TestSupport.h"

// Qt reads GIF but does not write it: a one-colour GIF made by hand. Its pixels are coded with
// 3-bit LZW codes, a clear code before each, so that the code width never grows.
inline QByteArray gifBytes(int width, int height)
{
    QByteArray gif("GIF89a");
    const auto put16 = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    put16(width);
    put16(height);
    gif.append("\x80\x00\x00", 3); // a global table of two colours
    gif.append("\x00\x80\x80\xff\xff\xff", 6);
    gif.append(char(0x2c));
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.append(char(0));
    gif.append(char(2)); // the smallest LZW code size

    const int clearCode = 4;
    const int endCode = 5;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    const auto putCode = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (int pixel = 0; pixel < width * height; ++pixel) {
        putCode(clearCode);
        putCode(0);
    }
    putCode(endCode);
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    for (qsizetype start = 0; start < data.size(); start += 255) {
        const QByteArray block = data.mid(start, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3b));
    return gif;
}

// The bytes of a plain picture of the given size in a file format ("PNG", "GIF", "JPEG", "TIFF").
inline QByteArray pictureBytes(int width, int height, const char *format = "PNG")
{
    if (std::strcmp(format, "GIF") == 0)
        return gifBytes(width, height);
    return VLTest::pictureBytes(QSize(width, height), Qt::darkCyan, format);
}
