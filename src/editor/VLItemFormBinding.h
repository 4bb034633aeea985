#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "foundation/VLDatePattern.h"

class QWidget;

// Joins the editor's controls to its working copy, one key each. Filling shows the working copy's
// values and writes nothing; a control writes its key only when the user edits it, as it is typed,
// so the value of the field being typed in is always in the working copy. Text the control cannot
// read (a date or a price of no known form) is kept in the field, marked, and listed by
// unreadableKeys() until it is corrected or emptied; the key keeps its last good value meanwhile.
class VLItemFormBinding : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Text, // QLineEdit; an empty field removes the key
        Notes, // QPlainTextEdit
        Integer, // QLineEdit of a whole number
        Price, // QLineEdit read and shown in the currency whose code the format key holds
        Date, // QLineEdit at the precision the format key holds (full dates without one)
        Check, // QCheckBox of a flag
        Code, // QComboBox whose items carry codes as their data
        Name, // editable QComboBox of names
    };
    struct Row
    {
        QString key;
        Kind kind;
        QWidget *control;
        // The currency key of a price, the precision key of a date; empty otherwise.
        QString formatKey = {};
    };

    explicit VLItemFormBinding(QVariantMap &dictionary, QObject *parent = nullptr);

    QList<Row> rows() const { return m_rows; }
    QWidget *control(const QString &key) const;
    // The keys whose fields hold text they cannot read, in form order.
    QStringList unreadableKeys() const;

    void addRow(const Row &row);
    // Shows every key's value (and clears the marks), or one key's.
    void fill();
    void fill(const QString &key);
    // Shows the key in its (new) format: the value again, or, while the field holds text it could
    // not read, that text read once more in the new format.
    void reformat(const QString &key);
    // The date pattern of a precision: 2 the year, 1 the year and month, any other the full date.
    static VLDatePattern datePatternForBit(qint64 dateBit);

Q_SIGNALS:
    // The user changed the key's control (whether or not its text could be read).
    void edited(const QString &key);

private:
    void connectRow(const Row &row);
    void take(const Row &row);
    void fillRow(const Row &row);
    void setUnreadable(const Row &row, bool unreadable);
    void setOrRemove(const QString &key, const QVariant &value);
    VLDatePattern datePattern(const Row &row) const;

    QVariantMap &m_dictionary;
    QList<Row> m_rows;
    QSet<QString> m_unreadable;
    bool m_filling = false;
};
