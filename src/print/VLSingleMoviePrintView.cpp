/*
 * Names the rows of a movie's page, from directors to the date added, and leaves layout, filling
 * and drawing to VLSingleItemPrintView.
 */
#include "print/VLSingleMoviePrintView.h"

#include "model/VLAttributeKeys.h"

// Only the first character of a key is dropped, so "_Audience rating" is looked up as "Audience
// rating", space included; the strings table needs that exact key. "_Released" shows
// datePublished, the same attribute that the book and comic pages label "_Published".
VLSingleMoviePrintView::VLSingleMoviePrintView()
    : VLSingleItemPrintView({
        {QStringLiteral("_Directors"), {VLAttributeKey::directors, {}, 0.0, true}},
        {QStringLiteral("_Actors"), {VLAttributeKey::actors, {}, 0.0, true}},
        {QStringLiteral("_Studio"), {VLAttributeKey::studio, {}, 0.0, false}},
        {QStringLiteral("_Released"), {VLAttributeKey::datePublished, {}, 0.0, false}},
        {QStringLiteral("_Duration"), {VLAttributeKey::duration, {}, 0.0, false}},
        {QStringLiteral("_Audience rating"), {VLAttributeKey::audienceRating, {}, 0.0, false}},
        {QStringLiteral("_UPC"), {VLAttributeKey::upc, {}, 0.0, false}},
        {QStringLiteral("_Format"), {VLAttributeKey::format, {}, 0.0, false}},
        {QStringLiteral("_Genre"), {VLAttributeKey::genre, {}, 0.0, false}},
        {QStringLiteral("_Location"), {VLAttributeKey::location, {}, 0.0, false}},
        {QStringLiteral("_Price"), {VLAttributeKey::price, {}, 0.0, false}},
        {QStringLiteral("_Rating"), {VLAttributeKey::rating, {}, 0.0, false}},
        {QStringLiteral("_Added"), {VLAttributeKey::dateAdded, {}, 0.0, false}},
    })
{
}
