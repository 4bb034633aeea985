/*
 * Keeps the bytes of the last text array so that the next one can be built from them. encode
 * extends them when the counts fit texts put in front, and otherwise encodes the whole list;
 * encodeReordered rearranges them and falls back on a whole encode. Both need m_data, m_count and
 * any hashes in m_textHashes to describe the same list, so they are replaced together.
 */
#include "platform/VLTextArrayEncoder.h"

#include <QVarLengthArray>

#include "platform/VLBinaryPropertyListWriter.h"

QByteArray VLTextArrayEncoder::encode(const QStringList &texts, qsizetype newInFront)
{
    const bool grewAtFront = newInFront >= 0 && m_count >= 0 && texts.size() == m_count + newInFront;
    if (grewAtFront && newInFront == 0)
        return m_data;
    if (grewAtFront) {
        // An empty set beside a positive count means the last array was encoded whole. The texts
        // behind the first newInFront are that array's, so their hashes are taken from here.
        if (m_textHashes.isEmpty() && m_count > 0) {
            m_textHashes.reserve(m_count);
            for (auto text = texts.cbegin() + newInFront; text != texts.cend(); ++text)
                m_textHashes.insert(qHash(*text));
        }
        const QStringList front = texts.first(newInFront);
        // A text twice in the front is the writer's to keep once; only the earlier texts count here.
        QVarLengthArray<size_t, 64> frontHashes;
        frontHashes.reserve(front.size());
        bool allNew = true;
        for (const QString &text : front) {
            frontHashes.append(qHash(text));
            allNew = allNew && !m_textHashes.contains(frontHashes.last());
        }
        if (allNew) {
            if (QByteArray data = VLBinaryPropertyListWriter::textArrayWithFront(m_data, front); !data.isEmpty()) {
                for (const size_t hash : std::as_const(frontHashes))
                    m_textHashes.insert(hash);
                m_data = std::move(data);
                m_count = texts.size();
                return m_data;
            }
        }
    }
    m_data = VLBinaryPropertyListWriter::textArray(texts);
    m_count = texts.size();
    // These hashes belong to the replaced data; the next growth collects them afresh.
    m_textHashes.clear();
    return m_data;
}

QByteArray VLTextArrayEncoder::encodeReordered(const QStringList &texts, const std::vector<int> &order)
{
    if (m_count >= 0 && texts.size() == m_count && qsizetype(order.size()) == m_count) {
        // The same texts in other places: the distinct texts stay as they are.
        if (QByteArray data = VLBinaryPropertyListWriter::textArrayReordered(m_data, order); !data.isEmpty()) {
            m_data = std::move(data);
            return m_data;
        }
    }
    return encode(texts, -1);
}
