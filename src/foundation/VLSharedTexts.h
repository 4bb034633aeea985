#pragma once

#include <QStringList>
#include <vector>

// Copying a list's texts and letting go of them each touch every text's shared header, and the
// texts of a large list (a library's oids) lie all over memory: done one after another, each waits
// for its own header. These fetch the headers a little ahead, so the waits overlap.
struct VLSharedTexts
{
    // A text to put into a list after the text at a place.
    struct Insertion
    {
        qsizetype after = 0;
        QString text;
    };

    // A list of the same texts, shared with `texts` text by text but not as a list, with room for
    // `roomInFront` more texts before them: it can then be prepended to without a copy.
    static QStringList copy(const QStringList &texts, qsizetype roomInFront);
    // Empties `texts`. When it was its texts' last holder, they are let go of here, fetched ahead.
    static void release(QStringList &texts);
    // Puts the texts in the order given: text i afterwards is text order[i] before, each index
    // taken once. A list that alone holds its texts hands them over without touching them;
    // a shared one is copied text by text.
    static void reorder(QStringList &texts, const std::vector<int> &order);
    // The texts at the places given, in their order, shared text by text.
    static QStringList picked(const QStringList &texts, const std::vector<int> &places);
    // Puts each insertion's text after the text at its place, the insertions given from the
    // highest place down (a place past the end appends, in the order given; one before the first
    // puts the text first). A list that alone holds its texts grows in place, moving only the
    // texts above the highest insertion or those below the lowest, the fewer, and never touching a
    // text's header; a shared one is copied text by text once, whatever the number of insertions.
    static void insert(QStringList &texts, const QList<Insertion> &insertions);

private:
    // The insertions from `highest` to `end`, each inside the list, put in by moving the texts above
    // them towards the front.
    static void insertFromTheFront(
        QStringList &texts, QList<Insertion>::const_iterator highest, QList<Insertion>::const_iterator end);
};
