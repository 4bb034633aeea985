#include "platform/VLTextArrayEncoder.h"

#include "platform/VLBinaryPropertyListWriter.h"

QByteArray VLTextArrayEncoder::encode(const QStringList &texts, qsizetype newInFront)
{
    const bool grewAtFront = newInFront >= 0 && m_count >= 0 && texts.size() == m_count + newInFront;
    if (grewAtFront && newInFront == 0)
        return m_data;
    if (grewAtFront) {
        if (m_texts.isEmpty() && m_count > 0)
            m_texts = QSet<QString>(texts.cbegin() + newInFront, texts.cend());
        const QStringList front = texts.first(newInFront);
        bool allNew = true;
        for (const QString &text : front)
            allNew = allNew && !m_texts.contains(text);
        if (allNew) {
            if (QByteArray data = VLBinaryPropertyListWriter::textArrayWithFront(m_data, front); !data.isEmpty()) {
                for (const QString &text : front)
                    m_texts.insert(text);
                m_data = std::move(data);
                m_count = texts.size();
                return m_data;
            }
        }
    }
    m_data = VLBinaryPropertyListWriter::textArray(texts);
    m_count = texts.size();
    m_texts.clear();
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
