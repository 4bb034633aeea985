#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/VLLocalizedString.h"

namespace {

class TableTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == "MainMenu" && QByteArray(sourceText) == "100")
            return QStringLiteral("Fichier");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(LocalizedString, KeyItselfWithoutTranslation)
{
    EXPECT_EQ(VLLocalizedString(QStringLiteral("books"), QStringLiteral("Detail")), QStringLiteral("books"));
    EXPECT_EQ(VLLocalizedString(QStringLiteral("Ümlaut key")), QStringLiteral("Ümlaut key"));
}

TEST(LocalizedString, TranslationOfTheNamedTable)
{
    TableTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(VLLocalizedString(QStringLiteral("100"), QStringLiteral("MainMenu")), QStringLiteral("Fichier"));
    EXPECT_EQ(VLLocalizedString(QStringLiteral("100"), QStringLiteral("Detail")), QStringLiteral("100"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
