/*
 * Turns the chosen items and templates into multiple-choice questions. reset takes both lists,
 * validation marks the templates with enough distinct values, and nextQuestion draws a template,
 * then a subject, then wrong answers. A try that fails blacklists its subject or marks the
 * template exhausted, which narrows later draws. Draws are random first, with an exact count as
 * the fallback when luck runs out. The candidates of each attribute are cached as indexes into
 * m_items, so the items must not change until the next reset.
 */
#include "game/VLQuizQuestionBuilder.h"

#include <QDate>
#include <algorithm>
#include <chrono>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"

namespace {

using Type = VLQuizQuestionTemplate::AnswerType;

// Random draws tried before the exact candidates are counted: enough that a library with plenty of
// answers never needs the count, few enough that a poor one finds out at once.
constexpr int subjectDraws = 16;
constexpr int wrongAnswerDraws = 64;

// Distinct values a template needs among the chosen items to be usable.
int valuesNeeded(Type type)
{
    // A forward year question computes its wrong years around the right one, so it needs few
    // stored values. This is a coarse test: a template that passes may still turn out to have no
    // question to give.
    return type == Type::Year ? 2 : VLQuizQuestionBuilder::wrongAnswerCount;
}

std::mt19937::result_type timeSeed()
{
    return std::mt19937::result_type(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

// A given seed makes the draws repeatable. The view's handlePercent draws from this generator too,
// so its calls shift the sequence. The current year is read once here and caps the years
// forwardYear offers.
VLQuizQuestionBuilder::VLQuizQuestionBuilder(std::optional<std::mt19937::result_type> seed)
    : m_random(seed.value_or(timeSeed()))
    , m_currentYear(QDate::currentDate().year(VLCategory::gregorianCalendar()))
{
}

// Starts a game with every template unvalidated and nothing given up. m_askedOids is left alone,
// so forward questions in the next game still prefer subjects that have not been asked yet.
void VLQuizQuestionBuilder::reset(QList<VLQuizItem> items, QList<VLQuizQuestionTemplate> templates)
{
    m_items = std::move(items);
    m_templates = std::move(templates);
    for (VLQuizQuestionTemplate &question : m_templates) {
        question.isValid = false;
        question.blacklist.clear();
    }
    // One flag per template, in the same order; isExhausted and the subject searches index it by
    // template position.
    m_exhausted.assign(size_t(m_templates.size()), false);
    m_candidates.clear();
    m_hasValidatedLists = false;
}

// Collects, once per attribute, who holds it and which values occur. The reference points into the
// cache, so finish with it before asking for another key or calling reset.
const VLQuizQuestionBuilder::Candidates &VLQuizQuestionBuilder::candidatesFor(const QString &key)
{
    const auto found = m_candidates.constFind(key);
    if (found != m_candidates.constEnd())
        return found.value();
    Candidates candidates;
    candidates.holders.reserve(m_items.size());
    candidates.subjects.reserve(m_items.size());
    for (int index = 0; index < m_items.size(); ++index) {
        const VLQuizItem &item = m_items.at(index);
        const QStringList values = item.valuesFor(key);
        if (values.isEmpty())
            continue;
        candidates.holders << index;
        // A subject needs a visible title, since the title is put into a forward question or is
        // the right answer of a reverse one. Items without one remain holders and can still supply
        // wrong names.
        if (VLCategory::containsNonWhitespace(item.title))
            candidates.subjects << index;
        // An item that lists a name twice still holds it once; its lists are short.
        for (qsizetype place = 0; place < values.size(); ++place) {
            const QString &value = values.at(place);
            if (std::find(values.cbegin(), values.cbegin() + place, value) != values.cbegin() + place)
                continue;
            // A new value starts at 0, so the first holder also adds it to distinctValues. An item
            // listing Ann, Bob, Ann adds one holder to Ann and one to Bob.
            int &count = candidates.holderCount[value];
            if (count++ == 0)
                candidates.distinctValues << value;
        }
    }
    return m_candidates.insert(key, std::move(candidates)).value();
}

bool VLQuizQuestionBuilder::holds(int itemIndex, const QString &key, const QString &value) const
{
    return m_items.at(itemIndex).valuesFor(key).contains(value);
}

void VLQuizQuestionBuilder::validateLists()
{
    for (VLQuizQuestionTemplate &question : m_templates) {
        question.isValid = false;
        if (question.toKey.isEmpty() || m_items.isEmpty())
            continue;
        question.isValid = candidatesFor(question.toKey).distinctValues.size() >= valuesNeeded(question.type);
    }
    m_hasValidatedLists = true;
}

bool VLQuizQuestionBuilder::isListValid()
{
    if (!m_hasValidatedLists)
        validateLists();
    const bool valid = std::any_of(m_templates.cbegin(), m_templates.cend(),
        [](const VLQuizQuestionTemplate &question) { return question.isValid; });
    // Puts the templates back to unvalidated, so the next caller validates again; that is cheap,
    // as the candidates stay cached. Called in the middle of a game, this also forgets the
    // given-up subjects, but not the exhausted templates.
    for (VLQuizQuestionTemplate &question : m_templates) {
        question.isValid = false;
        question.blacklist.clear();
    }
    m_hasValidatedLists = false;
    return valid;
}

bool VLQuizQuestionBuilder::isExhausted(qsizetype index) const
{
    // An index out of range counts as exhausted. The negative test comes first because the cast
    // would turn -1 into a huge number.
    return index < 0 || size_t(index) >= m_exhausted.size() || m_exhausted[size_t(index)];
}

int VLQuizQuestionBuilder::randomBelow(qsizetype count)
{
    // An empty range gives 0, which is no valid index into an empty list; callers have to rule
    // that case out themselves.
    if (count <= 0)
        return 0;
    // Both bounds are inclusive, hence the - 1: a count of 4 draws from 0 to 3.
    return std::uniform_int_distribution<int>(0, int(count) - 1)(m_random);
}

std::optional<VLQuizQuestion> VLQuizQuestionBuilder::nextQuestion()
{
    if (!m_hasValidatedLists)
        validateLists();
    // Every try that fails gives up a subject for good or puts a template out of the game, so this
    // ends.
    for (;;) {
        // Rebuilt on each pass, because the try before may have exhausted a template.
        QList<qsizetype> usable;
        for (qsizetype index = 0; index < m_templates.size(); ++index) {
            if (m_templates.at(index).isValid && !isExhausted(index))
                usable << index;
        }
        if (usable.isEmpty())
            return std::nullopt;
        if (auto question = questionFromTemplate(usable.at(randomBelow(usable.size()))))
            return question;
    }
}

std::optional<VLQuizQuestion> VLQuizQuestionBuilder::questionFromTemplate(qsizetype index)
{
    if (isExhausted(index))
        return std::nullopt;
    const VLQuizQuestionTemplate &question = m_templates.at(index);
    if (question.toKey.isEmpty())
        return std::nullopt;
    // Tested before the type, so a reverse template on a year also asks which item has the value
    // and does not reach forwardYear.
    if (question.reverse)
        return reverseQuestion(index);
    return question.type == Type::Year ? forwardYear(index) : forwardText(index);
}

// The blacklist holds oids for forward templates and attribute values for reverse ones, matching
// what forwardSubject and reverseSubject look up in it.
void VLQuizQuestionBuilder::giveUp(qsizetype templateIndex, const QString &subject)
{
    m_templates[templateIndex].blacklist << subject;
}

// Draws count different places from the list, or all of them if it is shorter. The list is taken
// by value, so the caller's copy keeps its order.
template <typename T> QList<T> VLQuizQuestionBuilder::sample(QList<T> from, int count)
{
    // The first places of a partial shuffle.
    const int taken = std::min<int>(count, int(from.size()));
    // Each place swaps with itself or a later one, so no element is taken twice. From A, B, C, D
    // with a count of 2, draws of 2 and 0 give C, B, A, D and then no change: the sample is C, B.
    for (int place = 0; place < taken; ++place)
        std::swap(from[place], from[place + randomBelow(from.size() - place)]);
    from.resize(taken);
    return from;
}

// Picks the item a forward question asks about, avoiding given-up items and, while others remain,
// those already asked. m_askedOids is shared by all templates, so an item asked through one is
// avoided by the others.
std::optional<int> VLQuizQuestionBuilder::forwardSubject(qsizetype templateIndex)
{
    const VLQuizQuestionTemplate &question = m_templates.at(templateIndex);
    const QList<int> &subjects = candidatesFor(question.toKey).subjects;
    auto givenUp = [&](int index) { return question.blacklist.contains(m_items.at(index).oid); };
    for (int draw = 0; draw < subjectDraws && !subjects.isEmpty(); ++draw) {
        const int index = subjects.at(randomBelow(subjects.size()));
        if (!givenUp(index) && !m_askedOids.contains(m_items.at(index).oid))
            return index;
    }
    // The draws found nothing, so every subject is sorted out exactly: open ones are not given up,
    // and notAsked is the part of them still unasked.
    QList<int> open;
    QList<int> notAsked;
    for (int index : subjects) {
        if (givenUp(index))
            continue;
        open << index;
        if (!m_askedOids.contains(m_items.at(index).oid))
            notAsked << index;
    }
    if (open.isEmpty()) {
        // Each subject is given up, so nextQuestion no longer offers this template.
        m_exhausted[size_t(templateIndex)] = true;
        return std::nullopt;
    }
    // Every subject has been asked: the asking starts again from the whole set.
    if (notAsked.isEmpty()) {
        // Only this template's open subjects are forgotten; asked items outside that set stay
        // marked. With A and B both open and asked, both become free again, and the one just asked
        // may come up at once.
        for (int index : open)
            m_askedOids.remove(m_items.at(index).oid);
        notAsked = open;
    }
    return notAsked.at(randomBelow(notAsked.size()));
}

// Picks an item and one of its values, where the value is what the question will show. Asked items
// are not tracked here, so a pair can come up again.
std::optional<std::pair<int, QString>> VLQuizQuestionBuilder::reverseSubject(qsizetype templateIndex)
{
    const VLQuizQuestionTemplate &question = m_templates.at(templateIndex);
    const QList<int> &subjects = candidatesFor(question.toKey).subjects;
    for (int draw = 0; draw < subjectDraws && !subjects.isEmpty(); ++draw) {
        const int index = subjects.at(randomBelow(subjects.size()));
        const QStringList values = m_items.at(index).valuesFor(question.toKey);
        // Subjects have at least one value by the way candidatesFor collects them, so the index is
        // valid.
        const QString value = values.at(randomBelow(values.size()));
        if (!question.blacklist.contains(value))
            return std::pair {index, value};
    }
    QList<std::pair<int, QString>> open;
    for (int index : subjects) {
        for (const QString &value : m_items.at(index).valuesFor(question.toKey)) {
            // One entry per item and value: an item with three open values has three chances here,
            // while the quick draws above pick the item first.
            if (!question.blacklist.contains(value))
                open << std::pair {index, value};
        }
    }
    if (open.isEmpty()) {
        m_exhausted[size_t(templateIndex)] = true;
        return std::nullopt;
    }
    return open.at(randomBelow(open.size()));
}

// Expects exactly wrongAnswerCount wrong answers, so that every drawn place is a valid insertion
// point. With A, B, C, D and place 2, the right answer R gives A, B, R, C, D and correctAnswer is
// 2.
VLQuizQuestion VLQuizQuestionBuilder::placed(QStringList wrong, const QString &right)
{
    VLQuizQuestion question;
    question.correctAnswer = randomBelow(answerCount);
    wrong.insert(question.correctAnswer, right);
    question.answers = wrong;
    return question;
}

std::optional<QStringList> VLQuizQuestionBuilder::wrongNames(int subject, const QString &key, const QString &right)
{
    const Candidates &candidates = candidatesFor(key);
    // The subject holds the right name, so every item without it is another item.
    if (candidates.holders.size() - candidates.holderCount.value(right) <= 0)
        return std::nullopt;
    QStringList wrong;
    for (int draw = 0; draw < wrongAnswerDraws && wrong.size() < wrongAnswerCount; ++draw) {
        const int index = candidates.holders.at(randomBelow(candidates.holders.size()));
        // Items that share the right name are skipped whole, so that name cannot also appear among
        // the wrong ones.
        if (index == subject || holds(index, key, right))
            continue;
        const QStringList values = m_items.at(index).valuesFor(key);
        const QString &value = values.at(randomBelow(values.size()));
        if (!wrong.contains(value))
            wrong << value;
    }
    if (wrong.size() == wrongAnswerCount)
        return wrong;
    // Too few came from the draws, for instance because a handful of names fills most items. The
    // partial result is dropped and the distinct names of all other holders are collected.
    QStringList possible;
    QSet<QString> seen;
    for (int index : candidates.holders) {
        if (index == subject || holds(index, key, right))
            continue;
        for (const QString &value : m_items.at(index).valuesFor(key)) {
            if (!seen.contains(value)) {
                seen.insert(value);
                possible << value;
            }
        }
    }
    // forwardText answers this by giving up the subject, so the shortage is not searched again for
    // it.
    if (possible.size() < wrongAnswerCount)
        return std::nullopt;
    return sample(possible, wrongAnswerCount);
}

std::optional<QList<int>> VLQuizQuestionBuilder::wrongItems(int subject, const QString &key, const QString &right)
{
    // Items without the value, the subject never among them; an item with no value at all counts.
    const qsizetype possibleCount = m_items.size() - candidatesFor(key).holderCount.value(right);
    if (possibleCount < wrongAnswerCount)
        return std::nullopt;
    QList<int> wrong;
    for (int draw = 0; draw < wrongAnswerDraws && wrong.size() < wrongAnswerCount; ++draw) {
        const int index = randomBelow(m_items.size());
        if (index != subject && !wrong.contains(index) && !holds(index, key, right))
            wrong << index;
    }
    if (wrong.size() == wrongAnswerCount)
        return wrong;
    QList<int> possible;
    for (int index = 0; index < m_items.size(); ++index) {
        if (index != subject && !holds(index, key, right))
            possible << index;
    }
    // No size check is needed: possible holds exactly the possibleCount items counted above, which
    // is at least wrongAnswerCount.
    return sample(possible, wrongAnswerCount);
}

std::optional<VLQuizQuestion> VLQuizQuestionBuilder::forwardText(qsizetype templateIndex)
{
    const std::optional<int> subject = forwardSubject(templateIndex);
    if (!subject)
        return std::nullopt;
    const VLQuizItem &item = m_items.at(*subject);
    const QString key = m_templates.at(templateIndex).toKey;
    // Marked before the wrong names are sought, so the item counts as asked even if the question
    // then fails.
    m_askedOids.insert(item.oid);
    const QStringList values = item.valuesFor(key);
    const QString right = values.at(randomBelow(values.size()));
    const std::optional<QStringList> wrong = wrongNames(*subject, key, right);
    if (!wrong) {
        giveUp(templateIndex, item.oid);
        return std::nullopt;
    }
    VLQuizQuestion question = placed(*wrong, right);
    // The template's text is copied before the title replaces each placeholder, so the template
    // can serve again.
    question.question = QString(m_templates.at(templateIndex).question).replace(QStringLiteral("%@"), item.title);
    question.correctOid = item.oid;
    return question;
}

// Asks which item has a given value: the answers are titles, and the right one belongs to the
// drawn subject.
std::optional<VLQuizQuestion> VLQuizQuestionBuilder::reverseQuestion(qsizetype templateIndex)
{
    const auto subject = reverseSubject(templateIndex);
    if (!subject)
        return std::nullopt;
    const auto &[subjectIndex, right] = *subject;
    const QString key = m_templates.at(templateIndex).toKey;
    const std::optional<QList<int>> wrong = wrongItems(subjectIndex, key, right);
    if (!wrong) {
        // The value is given up, not the item, so the same item can still be asked about through
        // another of its values.
        giveUp(templateIndex, right);
        return std::nullopt;
    }
    QStringList wrongTitles;
    for (int index : *wrong)
        wrongTitles << m_items.at(index).title;
    VLQuizQuestion question = placed(wrongTitles, m_items.at(subjectIndex).title);
    question.question = QString(m_templates.at(templateIndex).question).replace(QStringLiteral("%@"), right);
    question.correctOid = m_items.at(subjectIndex).oid;
    return question;
}

std::optional<VLQuizQuestion> VLQuizQuestionBuilder::forwardYear(qsizetype templateIndex)
{
    const std::optional<int> subject = forwardSubject(templateIndex);
    if (!subject)
        return std::nullopt;
    const VLQuizItem &item = m_items.at(*subject);
    m_askedOids.insert(item.oid);
    const int right = item.valuesFor(m_templates.at(templateIndex).toKey).value(0).toInt();
    QList<int> possible;
    for (int distance = 1; distance <= yearSpread; ++distance) {
        for (int year : {right - distance, right + distance}) {
            // Future years are left out, as they would be easy to dismiss. For an item of the
            // current year only the earlier years remain; for one of last year, the current year
            // joins them.
            if (year <= m_currentYear)
                possible << year;
        }
    }
    // Happens when the right year lies so far ahead that too few years around it have been reached
    // yet.
    if (possible.size() < wrongAnswerCount) {
        giveUp(templateIndex, item.oid);
        return std::nullopt;
    }
    QList<int> years = sample(possible, wrongAnswerCount);
    years << right;
    // Years are shown in ascending order, so the right one's place follows from the sort and
    // placed is not used. With 1990 right and 1992, 1988, 1991, 1989 wrong, the order is 1988,
    // 1989, 1990, 1991, 1992 and correctAnswer is 2.
    std::sort(years.begin(), years.end());
    VLQuizQuestion question;
    // The right year occurs once, since the candidates start at a distance of 1 from it.
    question.correctAnswer = int(years.indexOf(right));
    for (int year : years)
        question.answers << QString::number(year);
    question.question = QString(m_templates.at(templateIndex).question).replace(QStringLiteral("%@"), item.title);
    question.correctOid = item.oid;
    return question;
}
