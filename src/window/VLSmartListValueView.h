#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;
class VLImageView;
class VLSmartListFieldFormatter;

// The value part of a smart-list rule row. Its type decides what rhsDictionary() writes; a view
// answers nothing for a type it cannot write. It draws nothing of its own.
class VLSmartListValueView : public QWidget
{
    Q_OBJECT

public:
    explicit VLSmartListValueView(QWidget *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }

    virtual void clear() = 0;
    virtual std::optional<QVariantMap> rhsDictionary() const = 0;
    // Whether every field holds something that can be stored (a date field needs a date).
    virtual bool holdsStorableValue() const { return true; }

Q_SIGNALS:
    // The user changed a value.
    void valueChanged();

protected:
    // A value put into a text field, the way every text-field view takes it: without `override` a
    // field that holds text keeps it; a value of no form the type knows empties the field.
    void handleValue(const QVariant &value, QLineEdit &field, bool override) const;
    const VLSmartListFieldFormatter &formatter() const { return *m_formatter; }
    // Becomes the formatter of every watched field.
    void setFieldFormatter(const VLSmartListFieldFormatter &formatter);
    // Reports the user's edits of a field as valueChanged() and marks the field while its text
    // cannot be stored.
    void watch(QLineEdit &field);
    // Whether the type is one the text-field views write.
    bool writesTextFields() const;
    // A field's text in its stored form: as typed for text, else through the formatter.
    QString storedText(const QLineEdit &field) const;
    bool fieldsHoldStorableValues() const;
    // A stored whole number (C-locale text or a number); 0 for none or anything else.
    static qint64 integerOfValue(const QVariant &value);
    // A rating view as large as its pictures, so a place across it names the same rating wherever
    // the row is laid out.
    static void fitRatingView(VLImageView &ratingView);

private:
    void markField(QLineEdit &field) const;

    QString m_type;
    QList<QLineEdit *> m_fields;
    std::shared_ptr<VLSmartListFieldFormatter> m_formatter;
};
