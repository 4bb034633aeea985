#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <thread>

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
    // Asked for before, so that a text found then must not outlive the translator's arrival.
    const QString untranslated = VLLocalizedString(QStringLiteral("100"), QStringLiteral("MainMenu"));
    ASSERT_NE(untranslated, QStringLiteral("Fichier"));
    TableTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(VLLocalizedString(QStringLiteral("100"), QStringLiteral("MainMenu")), QStringLiteral("Fichier"));
    EXPECT_EQ(VLLocalizedString(QStringLiteral("100"), QStringLiteral("Detail")), QStringLiteral("100"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(VLLocalizedString(QStringLiteral("100"), QStringLiteral("MainMenu")), untranslated);
}

TEST(LocalizedString, OtherThreadsSeeTheSameTexts)
{
    TableTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QString elsewhere;
    // Joined rather than waited for through Qt, whose locks the thread checker does not see, so
    // that reading what the thread wrote is plainly ordered after its writing.
    std::thread thread(
        [&elsewhere] { elsewhere = VLLocalizedString(QStringLiteral("100"), QStringLiteral("MainMenu")); });
    thread.join();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(elsewhere, QStringLiteral("Fichier"));
}

} // namespace
