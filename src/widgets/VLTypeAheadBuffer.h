#pragma once

#include <QDateTime>
#include <QString>

// What the user has typed to find a row by its first letters. A key more than half a second after
// the previous one starts a new text. Tables share one buffer, so typing on in another table within
// that time goes on with the same text; the column browser keeps one of its own.
class VLTypeAheadBuffer
{
public:
    static constexpr qint64 restartMilliseconds = 500;

    // Starts empty, as if a key had been typed now.
    VLTypeAheadBuffer();

    // The buffer all tables share.
    static VLTypeAheadBuffer &shared();

    // Letters, marks and numbers of any script are what a type-ahead key may add.
    static bool isAlphanumeric(char32_t character);

    QString text() const { return m_text; }
    QDateTime typeAheadDate() const { return m_typeAheadDate; }

    // Replaces the time of the last type-ahead key.
    void setTypeAheadDate(const QDateTime &date) { m_typeAheadDate = date; }

    // Adds a typed character, first emptying the text when the last key is more than half a second
    // old, and answers the whole text.
    QString append(char32_t character);

    void clear() { m_text.clear(); }

private:
    QString m_text;
    QDateTime m_typeAheadDate;
};
