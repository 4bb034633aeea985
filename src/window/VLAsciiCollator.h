#pragma once

#include <QByteArray>
#include <QString>
#include <array>

class QCollator;

// Collation keys for texts of ASCII characters only, made without the collation library: one
// byte per character, its place in the collator's order of the single characters, characters
// the collator ignores left out. Comparing two such keys byte by byte (a key that is the start
// of another first) answers as the collator does.
//
// That holds for collators that weigh each ASCII character on its own: no two characters that
// sort as one, no character weighing as several, case and nothing else telling equal letters
// apart. Whether the collator is such is asked of it once, by checking every text of up to two
// ASCII characters against its own order; a collator that is not gives no keys (isUsable()).
class VLAsciiCollator
{
public:
    explicit VLAsciiCollator(const QCollator &collator);

    bool isUsable() const { return m_usable; }

    // Whether the text is all ASCII; its key is then appended to `key`.
    bool appendKey(QStringView text, QByteArray &key) const;

    // The collator of the current default language without regard to case, made once per
    // language. For the GUI thread only.
    static const VLAsciiCollator &forDefaultLocale();

private:
    bool m_usable = false;
    std::array<uchar, 128> m_weights {};
};
