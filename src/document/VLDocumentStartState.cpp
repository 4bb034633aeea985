/*
 * Puts together what a new document of a kind begins with, from a static table of rows per kind
 * and from the kind's filter table. forKind() hands out the kept instance, while make() fills a
 * fresh one. The drag types and filter titles are set first because they do not need a row; the
 * sidebar title and the columns come from the kind's row.
 */
#include "document/VLDocumentStartState.h"

#include "document/VLDocumentColumns.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"
#include "platform/VLLocalizedString.h"

// Named as the pasteboard types are; the window's drag helper maps them to its MIME types.
const QString VLDocumentStartState::privateDragType = QStringLiteral("Vellumo_PBType");
const QString VLDocumentStartState::urlDragType = QStringLiteral("text/uri-list");

namespace {

struct StartRow
{
    // Kept untranslated here; make() passes it through VLLocalizedString() when a state is made.
    const char *listsTitle;
    QStringList columns;
};

// One row per kind.
const QList<VLKindTables::KindRows<StartRow>> kindRows = {
    {QStringLiteral("Book"),
        {{"Book Lists", {"cover", "title", "authors", "isbn", "pages", "datePublished", "locSubjects", "genre"}}}},
    {QStringLiteral("Album"),
        {{"Album Lists", {"cover", "title", "artists", "upc", "datePublished", "tracks", "genre"}}}},
    {QStringLiteral("Movie"), {{"Movie Lists", {"cover", "title", "directors", "upc", "datePublished", "genre"}}}},
    {QStringLiteral("Comic"), {{"Comic Lists", {"cover", "title", "artists", "upc", "datePublished", "genre"}}}},
};

} // namespace

const VLDocumentStartState &VLDocumentStartState::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentStartState>(kind);
}

VLDocumentStartState VLDocumentStartState::make(const VLDocumentKind &kind)
{
    VLDocumentStartState state;
    state.m_listTableDragTypes = {privateDragType, urlDragType};
    state.m_itemTableDragTypes = {privateDragType};
    // Exactly the keys of the kept filter table, which the browser looks its titles up in.
    state.m_filterKeys = VLDocumentFilters::forKind(kind).sortedTitles();
    const QList<StartRow> rows = VLKindTables::rowsOfKind(kindRows, kind);
    // A kind without a row still gets its drag types and filter titles, but its lists title and
    // default columns stay empty.
    if (rows.isEmpty())
        return state;
    state.m_listsTitle = VLLocalizedString(QString::fromLatin1(rows.first().listsTitle));
    // The order of the row becomes the column order, and each column starts at the same width.
    for (const QString &identifier : rows.first().columns)
        state.m_defaultColumns.append({identifier, VLDocumentColumns::columnWidth});
    return state;
}

QVariantList VLDocumentStartState::defaultColumnArray() const
{
    return VLLayout::columnsForTableColumns(m_defaultColumns);
}
