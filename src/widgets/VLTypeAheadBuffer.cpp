/*
 * Gathers typed characters into a search text, where the time since the previous key decides
 * whether a character continues the text or starts it afresh.
 */
#include "widgets/VLTypeAheadBuffer.h"

#include <QChar>

VLTypeAheadBuffer::VLTypeAheadBuffer()
    : m_typeAheadDate(QDateTime::currentDateTimeUtc())
{
}

VLTypeAheadBuffer &VLTypeAheadBuffer::shared()
{
    static VLTypeAheadBuffer buffer;
    return buffer;
}

bool VLTypeAheadBuffer::isAlphanumeric(char32_t character)
{
    return QChar::isLetterOrNumber(character) || QChar::isMark(character);
}

QString VLTypeAheadBuffer::append(char32_t character)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A gap of exactly 500 milliseconds still continues the text, since the test is strict.
    if (m_typeAheadDate.msecsTo(now) > restartMilliseconds)
        m_text.clear();
    m_typeAheadDate = now;
    m_text.append(QString::fromUcs4(&character, 1));
    return m_text;
}
