#pragma once

#include <QSizeF>
#include <QString>
#include <array>
#include <functional>

// Fitting an item's long texts into the box at the bottom of its printed page: while the laid-out
// texts are taller or wider than the box, words are cut from the end of the longest one, more of
// them the more it overflows, and an ellipsis marks the cut.
class VLLongTextFitting
{
public:
    // The texts in the order the box shows them.
    enum Entry {
        ProductDescription,
        Notes,
        Condition,
        EntryCount,
    };
    using Texts = std::array<QString, EntryCount>;
    // The size the texts take when laid out at the box's width.
    using Measure = std::function<QSizeF(const Texts &texts)>;

    // Enough for any text the box can hold; a fitting that gets there leaves the box clipped.
    static constexpr int maximumPasses = 500;

    // The item's key and the title key of each entry.
    static QString key(Entry entry);
    static QString titleKey(Entry entry);

    // Cuts until the texts fit the box, there is nothing left to cut, the box has no height or the
    // passes run out. Answers the number of passes that cut something.
    static int fit(Texts &texts, const QSizeF &box, const Measure &measure);

    // How many words one pass cuts at an overflow ratio (height laid out to the box's height).
    static int wordsToCut(double ratio);
    // The entry to cut: the longest that still has a blank, the earlier one on equal lengths; when
    // none has, the longest of all; -1 when every text is empty.
    static int entryToCut(const Texts &texts, bool *hasBlank = nullptr);
    // Deletes up to `count` last words, each with the blank before it; answers how many went.
    static int cutWords(QString &text, int count);
};
