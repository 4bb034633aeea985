#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

// Writes the one shape of binary property list ("bplist00") that stored lists of oids use, an
// array of texts, without building a property-list tree first. The bytes are those libplist
// writes for the same array (equal texts stored once, references and offsets as narrow as the
// counts allow), so old and new files read alike everywhere.
class VLBinaryPropertyListWriter
{
public:
    static QByteArray textArray(const QStringList &texts);
    // What textArray(front + earlier) gives, made from `previous` = textArray(earlier) without
    // reading the earlier texts again: their bytes are copied, their references and offsets moved.
    // The front texts must all differ from the earlier ones (one of them would move an earlier
    // text's first place); they may repeat among themselves. Nothing (an empty array) when
    // `previous` is not such data.
    static QByteArray textArrayWithFront(const QByteArray &previous, const QStringList &front);
    // What textArray() gives for the texts of `previous` = textArray(texts) in new places, where
    // text i of the new array is texts[order[i]], made without reading a text: their bytes are
    // copied, their references renumbered. Nothing when `previous` is not such data or `order`
    // leaves out a text or names a place it does not have.
    static QByteArray textArrayReordered(const QByteArray &previous, const std::vector<int> &order);

    // What textArray() gives for lower-case UUID texts (see VLUuidText), each given by its bits as
    // two 64-bit halves, high first: `halves` holds 2 * count of them. No text is made.
    static QByteArray uuidTextArray(const quint64 *halves, qsizetype count);
    using UuidHalves = QVarLengthArray<quint64, 16>;
    // The reverse: the halves of each entry of `data`, in order, when the data is exactly what
    // uuidTextArray() writes for them; false for any other bytes.
    static bool uuidHalvesOfTextArray(QByteArrayView data, UuidHalves &halves);
};
