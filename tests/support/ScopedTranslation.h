#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QTranslator>

// Translations of one strings table (the default table unless named) for the life of the object,
// as a translated build would give them.
class ScopedTranslation : public QTranslator
{
public:
    explicit ScopedTranslation(
        QHash<QString, QString> translations, QByteArray table = QByteArrayLiteral("Localizable"))
        : m_translations(std::move(translations))
        , m_table(std::move(table))
    {
        QCoreApplication::installTranslator(this);
    }
    ~ScopedTranslation() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) != m_table)
            return {};
        return m_translations.value(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> m_translations;
    QByteArray m_table;
};
