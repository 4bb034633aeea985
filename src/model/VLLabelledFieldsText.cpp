/*
 * Turns a list of fields into a styled fragment. text() makes four character formats from the
 * shared fonts and the look's colours, then writes the fields in order through a cursor into a
 * temporary document.
 */
#include "model/VLLabelledFieldsText.h"

#include <QFontDatabase>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "foundation/VLLook.h"
#include "platform/VLLocalizedString.h"

namespace {

QFont helvetica(bool bold)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(10);
    font.setBold(bold);
    return font;
}

QTextCharFormat formatWith(const QFont &font, const std::optional<QColor> &color)
{
    QTextCharFormat format;
    format.setFont(font);
    // With no colour the foreground stays unset, which leaves the choice to whatever draws the
    // text.
    if (color)
        format.setForeground(*color);
    return format;
}

} // namespace

const QFont &VLLabelledFieldsText::labelFont()
{
    static const QFont font = helvetica(true);
    return font;
}

const QFont &VLLabelledFieldsText::valueFont()
{
    static const QFont font = helvetica(false);
    return font;
}

const QFont &VLLabelledFieldsText::separatorFont()
{
    // The system font shrunk to one point, so that a separator line is hardly a line at all.
    static const QFont font = [] {
        // Asked for at the first call rather than at program start, since the font database needs
        // the application object. The result is kept, so a later change of the system font does
        // not show here.
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setPointSizeF(1);
        return system;
    }();
    return font;
}

QTextDocumentFragment VLLabelledFieldsText::text(const QList<Field> &fields)
{
    // The colours are read at each call: a text built after a change of look takes the new ones.
    const std::shared_ptr<VLLook> look = VLLook::defaultLook();
    // Takes a pointer to one of the look's getters, so that the test for a missing look stands in
    // one place.
    const auto colour = [&look](QColor (VLLook::*colorOf)() const) -> std::optional<QColor> {
        if (!look)
            return std::nullopt;
        return (look.get()->*colorOf)();
    };
    const QTextCharFormat activeLabel = formatWith(labelFont(), colour(&VLLook::labelActiveColor));
    const QTextCharFormat passiveLabel = formatWith(labelFont(), colour(&VLLook::labelPassiveColor));
    const QTextCharFormat value = formatWith(valueFont(), colour(&VLLook::textColor));
    const QTextCharFormat separator = formatWith(separatorFont(), std::nullopt);

    QTextDocument document;
    QTextCursor cursor(&document);
    // The cursor turns each line feed into a new paragraph, so this leaves a tiny empty one above
    // the first field.
    cursor.insertText(QStringLiteral("\n"), separator);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        const QString label = VLLocalizedString(field.labelKey) + QLatin1String(": ");
        cursor.insertText(label, field.value ? activeLabel : passiveLabel);
        if (field.value)
            cursor.insertText(*field.value, value);
        // The first line feed ends the field's paragraph and the second leaves an empty one; the
        // last field gets neither.
        if (i + 1 < fields.size())
            cursor.insertText(QStringLiteral("\n\n"), separator);
    }
    // The fragment holds its own copy of the content, so it outlives the local document.
    return QTextDocumentFragment(&document);
}
