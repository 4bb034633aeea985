#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// Writes the data of a text array (VLBinaryPropertyListWriter::textArray) again and again while
// the array grows at its front, as a library's main list does when items are added: only the new
// texts are encoded, the bytes of the others are copied from the last data. A library of 100,000
// items saved every 1,000 added would otherwise encode its whole list a hundred times.
class VLTextArrayEncoder
{
public:
    // The data of the texts. `newInFront` is how many texts were put in front of the texts of the
    // last call; -1 when they may have changed otherwise, which encodes them all.
    QByteArray encode(const QStringList &texts, qsizetype newInFront);
    // The data of the last call's texts in new places: text i of `texts` was text order[i] of the
    // last call. Sorting a list moves every text; their bytes are copied rather than encoded.
    QByteArray encodeReordered(const QStringList &texts, const std::vector<int> &order);

private:
    QByteArray m_data;
    qsizetype m_count = -1;
    // The hashes of the distinct texts of the last data, made when first needed. A new text whose
    // hash is among them may be one of them, which would move its first place, so the array is then
    // encoded whole: a text that only shares a hash costs that, never a wrong array. Hashes rather
    // than the texts, since keeping a text reaches into its storage, scattered over memory.
    QSet<size_t> m_textHashes;
};
