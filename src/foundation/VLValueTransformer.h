#pragma once

#include <QMetaType>
#include <QString>
#include <QTextDocumentFragment>
#include <QVariant>
#include <memory>
#include <optional>

// Converts model values into what bound views show (a text, a styled text, a colour, a picture), and
// for some the way back. Item models and delegates find the shared instances by name.
class VLValueTransformer
{
public:
    virtual ~VLValueTransformer() = default;

    virtual QVariant transformedValue(const QVariant &value) const = 0;

    // Nothing, unless the transformer allows the way back.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // The kind of value that transformedValue() answers.
    virtual QMetaType transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const;

    // The transformer registered under a name; nullptr when there is none.
    static std::shared_ptr<const VLValueTransformer> valueTransformerForName(const QString &name);

    // Registers (or, with nullptr, removes) the shared transformer of a name.
    static void setValueTransformer(std::shared_ptr<const VLValueTransformer> transformer, const QString &name);

    // Registers one shared instance of each of the program's transformers under its name
    // ("StringArrayValueTransformer", "RatingValueTransformer"...). The application does this once,
    // before any view binds to them.
    static void registerStandardTransformers();

protected:
    // The text form of a text, a number or a truth value ("1" or "0"); nothing for other values.
    static std::optional<QString> textForm(const QVariant &value);

    // The integer of a text (its leading integer), a number (its whole part) or a truth value;
    // nothing for other values.
    static std::optional<qlonglong> integerValue(const QVariant &value);

    // Whether a text holds a character other than white space; an array, whether its elements
    // joined together do; a value with a text form, whether that text does. Nothing for any other
    // value.
    static std::optional<bool> hasContent(const QVariant &value);

    // The elements of an array joined by a separator; nothing when the value is not an array.
    static std::optional<QString> joinedElements(const QVariant &value, const QString &separator);

    // The text in the detail pane's style, coloured with the current look's text colour.
    static QTextDocumentFragment styledText(const QString &text);

    // The answer to a value of a kind the binding should never give: nothing. Debug builds warn,
    // naming the kind in the place of "%@" in the message.
    static QVariant unexpectedValue(const char *message, const QVariant &value);
};
