#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct VLDocumentKind;

// One kind of quiz question: which attribute names an item ("itemKey"), which one is asked about
// ("toKey"), the question text with one "%@", whether the answers are texts or years, and the
// direction. Not reversed: "%@" is the item's name and the answers are values of "toKey"; reversed:
// "%@" is one value of "toKey" and the answers are names of items.
//
// The kept table of a kind is constant. A game copies it and keeps its working fields (isValid,
// blacklist) in its own copy, so two games on two libraries of one kind never see each other's.
struct VLQuizQuestionTemplate
{
    enum class AnswerType { Text, Year };

    QString itemKey {};
    QString toKey {};
    // Translated when the kind's table was built.
    QString question {};
    AnswerType type = AnswerType::Text;
    bool reverse = false;

    // Working fields of one game: the chosen items can serve the template; the values the game has
    // given up on.
    bool isValid = false;
    QStringList blacklist {};

    // "text" or "year".
    QString typeWord() const;

    // The six templates of the kind, built with their questions translated on first use and the
    // same list on every later call; nothing for no kind.
    static const QList<VLQuizQuestionTemplate> &forKind(const VLDocumentKind *kind);
};
