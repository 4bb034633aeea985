#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// An oid as its 128 bits, when it is a lower-case UUID text (as every oid this program makes is):
// such a text and its bits stand for each other one to one, so an oid is found by its bits without
// its text. Any other text (an oid of an older library, a test's made-up name) has none.
struct VLOidBits
{
    quint64 high = 0;
    quint64 low = 0;
    bool isUuid = false;

    static VLOidBits of(QStringView text);
    static VLOidBits of(QLatin1StringView text);
    // Each text's bits, as of() one after another would give them; many texts are read on a few
    // threads, fetching the texts a little ahead.
    static std::vector<VLOidBits> ofEach(const std::vector<QStringView> &texts);
    static std::vector<VLOidBits> ofEach(const QStringList &texts);

    // The bits mixed into a number whose every bit depends on all of them: made-up UUIDs need not
    // be random, and a table chooses a slot by a few of these bits.
    quint64 mixed() const { return (high ^ (low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull; }
};
