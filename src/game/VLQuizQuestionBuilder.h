#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <random>
#include <vector>

#include "document/VLQuizQuestionTemplate.h"
#include "game/VLQuizItem.h"

// One question as the player sees it: the text, the five answers in button order and which of them
// is right, and the item the question is about.
struct VLQuizQuestion
{
    QString question;
    QStringList answers;
    int correctAnswer = 0;
    QString correctOid;
};

// Builds the questions of a game from the chosen items and the game's own copy of the kind's
// templates. Every search is bounded: what can serve as a subject or a wrong answer is gathered once
// per game, a few random draws are tried and, when they miss, the exact candidates are counted, so a
// question is either found or known impossible at once. An impossible subject goes on its
// template's blacklist for the rest of the game; a template whose subjects are all given up is out
// of the game. The asked list of forward questions outlives games.
class VLQuizQuestionBuilder
{
public:
    static constexpr int answerCount = 5;
    static constexpr int wrongAnswerCount = answerCount - 1;
    // Wrong years lie this many years at most on either side of the right one.
    static constexpr int yearSpread = 25;

    // Seeded from the time unless a seed is given.
    explicit VLQuizQuestionBuilder(std::optional<std::mt19937::result_type> seed = std::nullopt);

    int currentYear() const { return m_currentYear; }
    // No wrong year lies after it; the present Gregorian year unless set.
    void setCurrentYear(int year) { m_currentYear = year; }

    // A new game: the chosen items and the templates, every template unmarked with an empty blacklist.
    void reset(QList<VLQuizItem> items, QList<VLQuizQuestionTemplate> templates);
    const QList<VLQuizQuestionTemplate> &questionTemplates() const { return m_templates; }
    const QList<VLQuizItem> &items() const { return m_items; }
    const QSet<QString> &askedOids() const { return m_askedOids; }

    // Marks the templates the chosen items can serve: at least four distinct names of a list, or two
    // distinct years.
    void validateLists();
    bool hasValidatedLists() const { return m_hasValidatedLists; }
    // Whether any template can serve; the marks do not outlive the answer.
    bool isListValid();

    // The next question, from a random usable template; nothing once no template can give one.
    std::optional<VLQuizQuestion> nextQuestion();
    // A question from the template at the index; nothing when it gives none this time (its subject
    // is then blacklisted) or can give none at all.
    std::optional<VLQuizQuestion> questionFromTemplate(qsizetype index);
    // Whether the template has run out of subjects in this game.
    bool isExhausted(qsizetype index) const;

    // A number drawn at random below the count; 0 for no count.
    int randomBelow(qsizetype count);

private:
    // What the items hold of one attribute.
    struct Candidates
    {
        // Items with at least one value, in the items' order.
        QList<int> holders;
        // Holders whose title has a visible character.
        QList<int> subjects;
        // Each value, with the number of items that hold it.
        QHash<QString, int> holderCount;
        // The distinct values in the order first met.
        QStringList distinctValues;
    };

    const Candidates &candidatesFor(const QString &key);
    bool holds(int itemIndex, const QString &key, const QString &value) const;

    std::optional<int> forwardSubject(qsizetype templateIndex);
    std::optional<std::pair<int, QString>> reverseSubject(qsizetype templateIndex);
    std::optional<VLQuizQuestion> forwardText(qsizetype templateIndex);
    std::optional<VLQuizQuestion> reverseQuestion(qsizetype templateIndex);
    std::optional<VLQuizQuestion> forwardYear(qsizetype templateIndex);
    std::optional<QStringList> wrongNames(int subject, const QString &key, const QString &right);
    std::optional<QList<int>> wrongItems(int subject, const QString &key, const QString &right);
    // The answers with the right one at a random place among the wrong ones.
    VLQuizQuestion placed(QStringList wrong, const QString &right);
    template <typename T> QList<T> sample(QList<T> from, int count);
    void giveUp(qsizetype templateIndex, const QString &subject);

    std::mt19937 m_random;
    int m_currentYear;
    QList<VLQuizItem> m_items;
    QList<VLQuizQuestionTemplate> m_templates;
    std::vector<bool> m_exhausted;
    QHash<QString, Candidates> m_candidates;
    QSet<QString> m_askedOids;
    bool m_hasValidatedLists = false;
};
