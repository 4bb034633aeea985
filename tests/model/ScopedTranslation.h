#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QTranslator>

// Translations of the default strings table for the life of the object, as a translated build
// would give them.
class ScopedTranslation : public QTranslator
{
public:
    explicit ScopedTranslation(QHash<QString, QString> translations)
        : m_translations(std::move(translations))
    {
        QCoreApplication::installTranslator(this);
    }
    ~ScopedTranslation() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) != "Localizable")
            return {};
        return m_translations.value(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> m_translations;
};
