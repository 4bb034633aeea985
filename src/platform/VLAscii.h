#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <cstring>

// Whether a text is all ASCII: the test that decides whether it can be held or written one byte a
// character.
namespace VLAscii {

inline bool isAscii(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype index = 0;
    // Eight bytes at a time: a whole description is tested as it is read.
    for (; index + 8 <= size; index += 8) {
        quint64 word;
        std::memcpy(&word, data + index, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; index < size; ++index) {
        if (uchar(data[index]) >= 0x80)
            return false;
    }
    return true;
}

inline bool isAscii(QStringView text)
{
    for (const QChar unit : text) {
        if (unit.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace VLAscii
