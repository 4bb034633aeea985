/*
 * Picks a kind's rows from a fixed table, turns them into labelled fields, makes one detail view
 * of them and passes items on. Two views are tracked: the one made here and the current one, which
 * is set from outside. handleItem() and close() go to the current view, clear() and refresh() to
 * the one made here. Both are held by QPointer, so a view destroyed elsewhere reads as null and
 * calls to it are skipped.
 */
#include "window/VLDocumentDetailController.h"

#include <QApplication>
#include <QPalette>
#include <array>

#include "platform/VLLocalizedString.h"

const QString VLDocumentDetailController::stringsTable = QStringLiteral("Detail");

namespace {

// One field of one kind: the kind's name, the label's key with its leading underscore, and the key
// handed to the view beside the label.
struct FieldRow
{
    const char *itemType;
    const char *labelKey;
    const char *key;
};

// Each kind's main fields, top to bottom: the title, the people, who published it, when, the
// format, where it is kept and the rating.
constexpr std::array fieldRows = {
    FieldRow {"Book", "_Title", "title"},
    FieldRow {"Book", "_Authors", "authors"},
    FieldRow {"Book", "_Publisher", "publisher"},
    FieldRow {"Book", "_Published", "datePublished"},
    FieldRow {"Book", "_Format", "format"},
    FieldRow {"Book", "_Location", "location"},
    FieldRow {"Book", "_Rating", "rating"},
    FieldRow {"Album", "_Title", "title"},
    FieldRow {"Album", "_Artists", "artists"},
    FieldRow {"Album", "_Label", "label"},
    FieldRow {"Album", "_Released", "datePublished"},
    FieldRow {"Album", "_Format", "format"},
    FieldRow {"Album", "_Location", "location"},
    FieldRow {"Album", "_Rating", "rating"},
    FieldRow {"Movie", "_Title", "title"},
    FieldRow {"Movie", "_Directors", "directors"},
    FieldRow {"Movie", "_Studio", "studio"},
    FieldRow {"Movie", "_Released", "datePublished"},
    FieldRow {"Movie", "_Format", "format"},
    FieldRow {"Movie", "_Location", "location"},
    FieldRow {"Movie", "_Rating", "rating"},
    FieldRow {"Comic", "_Title", "title"},
    FieldRow {"Comic", "_Artists", "artists"},
    FieldRow {"Comic", "_Publisher", "publisher"},
    FieldRow {"Comic", "_Published", "datePublished"},
    FieldRow {"Comic", "_Format", "format"},
    FieldRow {"Comic", "_Location", "location"},
    FieldRow {"Comic", "_Rating", "rating"},
};

} // namespace

// The text colour is read from the application's palette once, here, so a later palette change
// does not alter it.
VLDocumentDetailController::VLDocumentDetailController(const QString &itemType, QObject *parent)
    : QObject(parent)
    , m_textColor(QApplication::palette().color(QPalette::WindowText))
{
    // An unknown kind matches no table row, which leaves the list empty and the view pointer null.
    const QList<VLSingleItemDetailView::Field> fields = fieldsForItemType(itemType);
    if (!fields.isEmpty())
        m_singleItemDetailViewVertical = new VLSingleItemDetailView(fields);
}

VLDocumentDetailController::~VLDocumentDetailController()
{
    // A view never placed in a window is the controller's own.
    if (m_singleItemDetailViewVertical && !m_singleItemDetailViewVertical->parent())
        delete m_singleItemDetailViewVertical;
}

QList<VLSingleItemDetailView::Field> VLDocumentDetailController::fieldsForItemType(const QString &itemType)
{
    QList<VLSingleItemDetailView::Field> fields;
    for (const FieldRow &row : fieldRows) {
        // For "Album", the row "_Released" gives the label looked up as "Released" with the key
        // "datePublished". Table order becomes field order, so moving a row moves the field.
        if (itemType == QLatin1String(row.itemType))
            fields.append({valueForUndefinedKey(QString::fromLatin1(row.labelKey)).value_or(QString()),
                QString::fromLatin1(row.key)});
    }
    return fields;
}

std::optional<QString> VLDocumentDetailController::valueForUndefinedKey(const QString &key)
{
    if (key.size() < 2 || !key.startsWith(QLatin1Char('_')))
        return std::nullopt;
    // Only the underscore is cut off: "_Title" looks up "Title" in the "Detail" table.
    return VLLocalizedString(key.mid(1), stringsTable);
}

void VLDocumentDetailController::handleItem(VLItem *item)
{
    if (m_currentDetailView)
        m_currentDetailView->handleItem(item);
}

void VLDocumentDetailController::clear()
{
    // Reaches the view made here even when it is not the current one.
    if (m_singleItemDetailViewVertical)
        m_singleItemDetailViewVertical->handleItem(nullptr);
}

void VLDocumentDetailController::refresh()
{
    if (!m_singleItemDetailViewVertical)
        return;
    // Must be read before the next line, which hands the view a null item.
    VLItem *item = m_singleItemDetailViewVertical->item();
    m_singleItemDetailViewVertical->handleItem(nullptr);
    // A view that showed nothing is left with the null item.
    if (item)
        m_singleItemDetailViewVertical->handleItem(item);
}

void VLDocumentDetailController::close()
{
    // The view made here is left alone unless it is also the current one.
    if (m_currentDetailView)
        m_currentDetailView->close();
}
