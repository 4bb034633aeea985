/*
 * Supplies the rows of a book's page, from authors to the date added, to VLSingleItemPrintView,
 * which does the layout and drawing.
 */
#include "print/VLSingleBookPrintView.h"

#include "model/VLAttributeKeys.h"

// A row can be added, moved or removed in this list alone: the base constructor makes one label
// and one value per entry, and setItem matches values to rows by position. The label "_Published"
// shows the datePublished attribute.
VLSingleBookPrintView::VLSingleBookPrintView()
    : VLSingleItemPrintView({
        {QStringLiteral("_Authors"), {VLAttributeKey::authors, {}, 0.0, true}},
        {QStringLiteral("_Publisher"), {VLAttributeKey::publisher, {}, 0.0, false}},
        {QStringLiteral("_Published"), {VLAttributeKey::datePublished, {}, 0.0, false}},
        {QStringLiteral("_ISBN"), {VLAttributeKey::isbn, {}, 0.0, false}},
        {QStringLiteral("_Pages"), {VLAttributeKey::pages, {}, 0.0, false}},
        {QStringLiteral("_Format"), {VLAttributeKey::format, {}, 0.0, false}},
        {QStringLiteral("_Genre"), {VLAttributeKey::genre, {}, 0.0, false}},
        {QStringLiteral("_Series"), {VLAttributeKey::series, {}, 0.0, false}},
        {QStringLiteral("_Location"), {VLAttributeKey::location, {}, 0.0, false}},
        {QStringLiteral("_Price"), {VLAttributeKey::price, {}, 0.0, false}},
        {QStringLiteral("_Rating"), {VLAttributeKey::rating, {}, 0.0, false}},
        {QStringLiteral("_Obtained"), {VLAttributeKey::dateObtained, {}, 0.0, false}},
        {QStringLiteral("_Added"), {VLAttributeKey::dateAdded, {}, 0.0, false}},
    })
{
}
