/*
 * Keeps one process-wide table of shared converters by name and holds the value-reading helpers
 * that concrete converters build on. registerStandardTransformers() fills the table through
 * setValueTransformer(), and valueTransformerForName() reads it, so a standard name finds nothing
 * until registration has run. The reading helpers answer an empty optional for a kind they do not
 * handle, which lets a converter try one reading after another and end in unexpectedValue().
 */
#include "foundation/VLValueTransformer.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLAttributedStringArrayValueTransformer.h"
#include "foundation/VLAttributedStringValueTransformer.h"
#include "foundation/VLColorValueTransformer.h"
#include "foundation/VLColorValueTransformerPrint.h"
#include "foundation/VLLook.h"
#include "foundation/VLNumberToStringTransformer.h"
#include "foundation/VLRatingValueTransformer.h"
#include "foundation/VLStringArrayValueTransformer.h"
#include "foundation/VLYesNoValueTransformer.h"
#include "platform/VLNumberValue.h"

Q_LOGGING_CATEGORY(lcValueTransformer, "vellumo.valuetransformer")

namespace {

using Registry = QHash<QString, std::shared_ptr<const VLValueTransformer>>;

Registry &registry()
{
    // Built on first use, so code that runs during static initialisation elsewhere can already
    // register or look up.
    static Registry shared;
    return shared;
}

struct StandardTransformer
{
    const char *name;
    std::shared_ptr<const VLValueTransformer> (*make)();
};

template <typename T> std::shared_ptr<const VLValueTransformer> make()
{
    return std::make_shared<const T>();
}

// Holds functions rather than instances, so no converter is constructed until
// registerStandardTransformers() calls them.
const StandardTransformer standardTransformers[] = {
    {"StringArrayValueTransformer", make<VLStringArrayValueTransformer>},
    {"AttributedStringArrayValueTransformer", make<VLAttributedStringArrayValueTransformer>},
    {"AttributedStringValueTransformer", make<VLAttributedStringValueTransformer>},
    {"ColorValueTransformer", make<VLColorValueTransformer>},
    {"ColorValueTransformerPrint", make<VLColorValueTransformerPrint>},
    {"RatingValueTransformer", make<VLRatingValueTransformer>},
    {"YesNoValueTransformer", make<VLYesNoValueTransformer>},
    {"NumberToStringTransformer", make<VLNumberToStringTransformer>},
};

// The whole part of a number, held within the 64-bit range; 0 for a value that is not a number.
qlonglong wholePart(double number)
{
    // 2^63 is exact as a double, while the largest qlonglong, 2^63 - 1, is not. Hence ">=" at the
    // top, but "<" at the bottom, where -2^63 itself still fits. Casting a double outside these
    // bounds would be undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(number))
        return 0;
    if (number >= limit)
        return std::numeric_limits<qlonglong>::max();
    if (number < -limit)
        return std::numeric_limits<qlonglong>::min();
    // Cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<qlonglong>(std::trunc(number));
}

} // namespace

QVariant VLValueTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}

bool VLValueTransformer::allowsReverseTransformation() const
{
    return false;
}

std::shared_ptr<const VLValueTransformer> VLValueTransformer::valueTransformerForName(const QString &name)
{
    return registry().value(name);
}

void VLValueTransformer::setValueTransformer(std::shared_ptr<const VLValueTransformer> transformer, const QString &name)
{
    // Inserting under a name already in use replaces the entry; whoever still holds the earlier
    // converter keeps it alive through its shared_ptr.
    if (transformer)
        registry().insert(name, std::move(transformer));
    else
        registry().remove(name);
}

void VLValueTransformer::registerStandardTransformers()
{
    for (const StandardTransformer &entry : standardTransformers)
        setValueTransformer(entry.make(), QLatin1String(entry.name));
}

std::optional<QString> VLValueTransformer::textForm(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    // Tested on its own because QVariant would write a truth value as "true" or "false".
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (VLNumberValue::isNumber(value))
        return value.toString();
    return std::nullopt;
}

std::optional<qlonglong> VLValueTransformer::integerValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return VLCategory::integerValue(value.toString());
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Fractions go through wholePart() because QVariant rounds to the nearest integer: 2.7 would
    // become 3 instead of 2.
    if (VLNumberValue::isFraction(value))
        return wholePart(value.toDouble());
    // An unsigned value above the signed maximum is held at that maximum; a bare cast would turn
    // it negative.
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
        return static_cast<qlonglong>(std::min<qulonglong>(value.toULongLong(), std::numeric_limits<qlonglong>::max()));
    if (VLNumberValue::isNumber(value))
        return value.toLongLong();
    return std::nullopt;
}

std::optional<bool> VLValueTransformer::hasContent(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return VLCategory::containsNonWhitespace(value.toString());
    // Joined without a separator, since a comma would itself count as content. An empty array
    // therefore gives false, as does one holding only blanks.
    if (const std::optional<QString> joined = joinedElements(value, QString()))
        return VLCategory::containsNonWhitespace(*joined);
    if (const std::optional<QString> text = textForm(value))
        return VLCategory::containsNonWhitespace(*text);
    return std::nullopt;
}

std::optional<QString> VLValueTransformer::joinedElements(const QVariant &value, const QString &separator)
{
    if (!VLCategory::isArray(value))
        return std::nullopt;
    QStringList texts;
    // An element without a text form falls back to QVariant's own conversion and may add an empty
    // text, so its place in the list stays. With ", " the elements "A", true and 3 give "A, 1, 3".
    for (const QVariant &element : value.toList())
        texts.append(textForm(element).value_or(element.toString()));
    return texts.join(separator);
}

QTextDocumentFragment VLValueTransformer::styledText(const QString &text)
{
    // The font is built once and shared, whereas the look's colour is asked for on each call.
    static const QFont font = [] {
        QFont helvetica(QStringLiteral("Helvetica"));
        helvetica.setPointSizeF(11);
        return helvetica;
    }();
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(0);
    paragraph.setTextIndent(0);
    QTextCharFormat characters;
    characters.setFont(font);
    if (const std::shared_ptr<VLLook> look = VLLook::defaultLook())
        characters.setForeground(look->textColor());

    // The fragment takes a copy of the content, so this document may end with the function.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.setBlockFormat(paragraph);
    cursor.insertText(text, characters);
    return QTextDocumentFragment(&document);
}

QVariant VLValueTransformer::unexpectedValue(const char *message, const QVariant &value)
{
#ifndef QT_NO_DEBUG
    // The type name replaces each "%@"; a message without that mark is logged unchanged.
    const QString kind = value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("nothing");
    qCWarning(lcValueTransformer).noquote() << QString::fromLatin1(message).replace(QStringLiteral("%@"), kind);
#else
    Q_UNUSED(message);
    Q_UNUSED(value);
#endif
    return {};
}
