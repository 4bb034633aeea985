/*
 * Turns four constant tables of question rows, one per kind, into lists of templates that games
 * copy. The first call of forKind sends every table through built, which translates the texts, and
 * keeps the results; later calls only pick a list by the kind's index. The kept questions
 * therefore stay as they were translated on that first call, and the order of the tables has to
 * agree with VLDocumentKindIndex.
 */
#include "document/VLQuizQuestionTemplate.h"

#include <array>

#include "document/VLDocumentKindIndex.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

namespace {

using Type = VLQuizQuestionTemplate::AnswerType;
namespace Key = VLAttributeKey;

struct TemplateRow
{
    // Refers to the key string instead of copying it, so whatever a row names has to live as long
    // as the static table.
    const QString &toKey;
    Type type;
    bool reverse;
    const char *question;
};

using KindTemplates = std::array<TemplateRow, 6>;

// Books, music, movies, comics; the order of each kind's questions is the order the quiz offers.
const std::array<KindTemplates, 4> &templateRows()
{
    // A row left out of a block does not compile, since its reference member would have nothing to
    // bind to.
    static const std::array<KindTemplates, 4> rows = {{
        {{
            {Key::authors, Type::Text, false, "Who is the author of \"%@\"?"},
            {Key::locSubjects, Type::Text, false, "\"%@\" is found under which Library of Congress subject?"},
            {Key::authors, Type::Text, true, "Which of these books was written by %@?"},
            {Key::locSubjects, Type::Text, true,
                "Which of these books is under the Library of Congress subject of \"%@\"?"},
            {Key::originalYear, Type::Year, false, "In what year was \"%@\" originally published?"},
            {Key::originalYear, Type::Year, true, "Which of these books was originally published in %@?"},
        }},
        {{
            {Key::artists, Type::Text, false, "Who recorded \"%@\"?"},
            {Key::tracks, Type::Text, false, "\"%@\" contains which of these tracks?"},
            {Key::artists, Type::Text, true, "Which of these albums was recorded by %@?"},
            {Key::tracks, Type::Text, true, "Which of these albums contains the track entitled \"%@\"?"},
            {Key::originalYear, Type::Year, false, "In what year was \"%@\" originally recorded?"},
            {Key::originalYear, Type::Year, true, "Which of these albums was originally recorded in %@?"},
        }},
        {{
            {Key::directors, Type::Text, false, "Who directed \"%@\"?"},
            {Key::directors, Type::Text, true, "Which of these movies was directed by %@?"},
            {Key::actors, Type::Text, false, "Who acted in \"%@\"?"},
            {Key::actors, Type::Text, true, "In which of these movies did %@ appear?"},
            {Key::originalYear, Type::Year, false, "In what year was \"%@\" originally released?"},
            {Key::originalYear, Type::Year, true, "Which of these movies was originally released in %@?"},
        }},
        {{
            {Key::characters, Type::Text, false, "Which character is featured in \"%@\"?"},
            {Key::characters, Type::Text, true, "Which of these comics features %@?"},
            {Key::artists, Type::Text, false, "Which artist helped create \"%@\"?"},
            {Key::artists, Type::Text, true, "Which of these comics did %@ help create?"},
            {Key::year, Type::Year, false, "In what year was \"%@\" published?"},
            {Key::year, Type::Year, true, "Which of these comics was published in %@?"},
        }},
    }};
    return rows;
}

QList<VLQuizQuestionTemplate> built(const KindTemplates &rows)
{
    QList<VLQuizQuestionTemplate> templates;
    for (const TemplateRow &row : rows) {
        VLQuizQuestionTemplate question;
        // The title names the item in both directions. Of the two authors rows, the plain one puts
        // a title into the text and looks for authors, the reversed one puts in an author and
        // looks for titles.
        question.itemKey = Key::title;
        question.toKey = row.toKey;
        question.question = VLLocalizedString(QString::fromUtf8(row.question));
        question.type = row.type;
        question.reverse = row.reverse;
        templates += question;
    }
    return templates;
}

} // namespace

QString VLQuizQuestionTemplate::typeWord() const
{
    return type == AnswerType::Year ? QStringLiteral("year") : QStringLiteral("text");
}

const QList<VLQuizQuestionTemplate> &VLQuizQuestionTemplate::forKind(const VLDocumentKind *kind)
{
    static const QList<VLQuizQuestionTemplate> none;
    // Runs once, on the first call whatever the kind, and fills all four lists: 24 templates.
    static const std::array<QList<VLQuizQuestionTemplate>, 4> kept = [] {
        std::array<QList<VLQuizQuestionTemplate>, 4> tables;
        for (size_t index = 0; index < tables.size(); ++index)
            tables[index] = built(templateRows()[index]);
        return tables;
    }();
    const qsizetype index = VLDocumentKindIndex(kind);
    // The sign is tested before the cast, because a negative index as size_t would be a huge
    // number far past the four lists.
    return index < 0 ? none : kept[size_t(index)];
}
