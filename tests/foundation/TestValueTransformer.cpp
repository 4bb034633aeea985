#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>
#include <limits>

#include "foundation/VLLook.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLBundle.h"

namespace {

// Collects what the transformers report about values they cannot take.
class WarningCollector
{
public:
    WarningCollector()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&WarningCollector::collect);
    }
    ~WarningCollector() { qInstallMessageHandler(m_previous); }

    static QStringList &messages()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QLatin1String(context.category) == QLatin1String("vellumo.valuetransformer"))
            messages().append(message);
    }

    QtMessageHandler m_previous;
};

class ValueTransformer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { VLValueTransformer::registerStandardTransformers(); }

    void SetUp() override
    {
        VLLook::loadLooks(VLBundle::propertyListForResource(QStringLiteral("looks")));
        look = VLLook::defaultLook();
        ASSERT_TRUE(look);
    }
    void TearDown() override { VLLook::loadLooks(VLBundle::propertyListForResource(QStringLiteral("looks"))); }

    static QVariant transform(const char *name, const QVariant &value)
    {
        return VLValueTransformer::valueTransformerForName(QLatin1String(name))->transformedValue(value);
    }
    static QVariant reverse(const char *name, const QVariant &value)
    {
        return VLValueTransformer::valueTransformerForName(QLatin1String(name))->reverseTransformedValue(value);
    }

    // A value of a kind no binding should give: nothing comes back, and debug builds say why.
    static void expectRefused(const char *name, const QVariant &value, const QString &message)
    {
        WarningCollector collector;
        EXPECT_FALSE(transform(name, value).isValid()) << name;
#ifndef QT_NO_DEBUG
        EXPECT_EQ(WarningCollector::messages(), QStringList {message}) << name;
#else
        Q_UNUSED(message);
#endif
    }

    std::shared_ptr<VLLook> look;
};

TEST_F(ValueTransformer, RegistryHoldsTheEightByName)
{
    struct Entry
    {
        const char *name;
        QMetaType resultClass;
        bool reversible;
    };
    const Entry entries[] = {
        {"StringArrayValueTransformer", QMetaType::fromType<QString>(), false},
        {"AttributedStringArrayValueTransformer", QMetaType::fromType<QTextDocumentFragment>(), false},
        {"AttributedStringValueTransformer", QMetaType::fromType<QTextDocumentFragment>(), false},
        {"ColorValueTransformer", QMetaType::fromType<QColor>(), false},
        {"ColorValueTransformerPrint", QMetaType::fromType<QColor>(), false},
        {"RatingValueTransformer", QMetaType::fromType<QImage>(), false},
        {"YesNoValueTransformer", QMetaType::fromType<QString>(), true},
        {"NumberToStringTransformer", QMetaType::fromType<QString>(), true},
    };
    for (const Entry &entry : entries) {
        const auto transformer = VLValueTransformer::valueTransformerForName(QLatin1String(entry.name));
        ASSERT_TRUE(transformer) << entry.name;
        EXPECT_EQ(transformer->transformedValueClass(), entry.resultClass) << entry.name;
        EXPECT_EQ(transformer->allowsReverseTransformation(), entry.reversible) << entry.name;
    }
    EXPECT_FALSE(VLValueTransformer::valueTransformerForName(QStringLiteral("NoSuchTransformer")));
}

TEST_F(ValueTransformer, RegistrationCanBeReplacedAndRemoved)
{
    const auto yesNo = VLValueTransformer::valueTransformerForName(QStringLiteral("YesNoValueTransformer"));
    VLValueTransformer::setValueTransformer(yesNo, QStringLiteral("Alias"));
    EXPECT_EQ(VLValueTransformer::valueTransformerForName(QStringLiteral("Alias")), yesNo);
    VLValueTransformer::setValueTransformer(nullptr, QStringLiteral("Alias"));
    EXPECT_FALSE(VLValueTransformer::valueTransformerForName(QStringLiteral("Alias")));
}

TEST_F(ValueTransformer, StringArrayJoinsWithCommaAndSpace)
{
    EXPECT_EQ(transform("StringArrayValueTransformer", QStringList {QStringLiteral("Ann"), QStringLiteral("Bea")}),
        QStringLiteral("Ann, Bea"));
    EXPECT_EQ(transform("StringArrayValueTransformer", QVariantList {QStringLiteral("a"), 2, 2.5}),
        QStringLiteral("a, 2, 2.5"));
    const QVariant empty = transform("StringArrayValueTransformer", QVariantList {});
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty, QString());
    EXPECT_FALSE(transform("StringArrayValueTransformer", QVariant()).isValid());
}

// The text, font, colour and paragraph of a styled text.
struct StyledText
{
    QString text;
    QString family;
    qreal pointSize = 0;
    QColor color;
    qreal leftMargin = -1;
    qreal textIndent = -1;
};

StyledText read(const QVariant &value)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(value.value<QTextDocumentFragment>());
    const QTextBlock block = document.begin();
    const QTextCharFormat format = block.begin().fragment().charFormat();
    return {document.toPlainText(), format.font().family(), format.font().pointSizeF(), format.foreground().color(),
        block.blockFormat().leftMargin(), block.blockFormat().textIndent()};
}

TEST_F(ValueTransformer, StyledTextsUseTheLooksTextColour)
{
    const StyledText joined = read(
        transform("AttributedStringArrayValueTransformer", QStringList {QStringLiteral("Ann"), QStringLiteral("Bea")}));
    EXPECT_EQ(joined.text, QStringLiteral("Ann, Bea"));
    const StyledText single = read(transform("AttributedStringValueTransformer", QStringLiteral("Notes")));
    EXPECT_EQ(single.text, QStringLiteral("Notes"));
    for (const StyledText &styled : {joined, single}) {
        EXPECT_EQ(styled.family, QStringLiteral("Helvetica"));
        EXPECT_EQ(styled.pointSize, 11);
        EXPECT_EQ(styled.color, look->textColor());
        EXPECT_EQ(styled.leftMargin, 0);
        EXPECT_EQ(styled.textIndent, 0);
    }
    EXPECT_FALSE(transform("AttributedStringValueTransformer", QVariant()).isValid());
    EXPECT_FALSE(transform("AttributedStringArrayValueTransformer", QVariant()).isValid());
}

TEST_F(ValueTransformer, StyledTextMadeEarlierKeepsItsColourAfterALookChange)
{
    const QVariant before = transform("AttributedStringValueTransformer", QStringLiteral("Notes"));
    const QColor oldColor = look->textColor();
    VLLook::loadLooks(QVariantList {
        QVariantMap {{QStringLiteral("key"), QStringLiteral("light")},
            {QStringLiteral("textColor"), QStringLiteral("255:0:0:1")}},
        QVariantMap {{QStringLiteral("key"), QStringLiteral("dark")},
            {QStringLiteral("textColor"), QStringLiteral("255:0:0:1")}},
    });
    const QVariant after = transform("AttributedStringValueTransformer", QStringLiteral("Notes"));
    EXPECT_EQ(read(after).color, QColor(Qt::red));
    EXPECT_EQ(read(before).color, oldColor);
}

TEST_F(ValueTransformer, ColourTellsFilledFromEmpty)
{
    struct Case
    {
        QVariant value;
        bool filled;
    };
    const Case cases[] = {
        {QVariant(), false},
        {QStringLiteral("  \t\n"), false},
        {QStringLiteral("\u00a0\u2028"), false},
        {QStringLiteral(" x "), true},
        {QVariantList {}, false},
        {QVariantList {QStringLiteral(" "), QString()}, false},
        {QStringList {QStringLiteral(" "), QStringLiteral("x")}, true},
        {0, true},
        {0.0, true},
        {false, true},
    };
    const QColor printFilled = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
    const QColor printEmpty = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.25f);
    for (const Case &c : cases) {
        EXPECT_EQ(transform("ColorValueTransformer", c.value),
            c.filled ? look->labelActiveColor() : look->labelPassiveColor())
            << c.value.toString().toStdString();
        EXPECT_EQ(transform("ColorValueTransformerPrint", c.value), c.filled ? printFilled : printEmpty)
            << c.value.toString().toStdString();
    }
}

QImage renderedResource(int rating)
{
    QSvgRenderer renderer(QStringLiteral(":/ratings/%1.svg").arg(rating));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST_F(ValueTransformer, RatingPicturesAreClamped)
{
    struct Case
    {
        QVariant value;
        int picture;
    };
    const Case cases[] = {
        {QVariant(), 0},
        {-3, 0},
        {9, 5},
        {QStringLiteral("4"), 4},
        {QStringLiteral("abc"), 0},
        {3.7, 3},
        {true, 1},
        {1e300, 5},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<qulonglong>::max(), 5},
    };
    for (const Case &c : cases) {
        const QVariant result = transform("RatingValueTransformer", c.value);
        ASSERT_EQ(result.metaType(), QMetaType::fromType<QImage>()) << c.value.toString().toStdString();
        EXPECT_EQ(result.value<QImage>(), renderedResource(c.picture)) << c.value.toString().toStdString();
    }
}

TEST_F(ValueTransformer, SixDistinctRatingPictures)
{
    for (int rating = 0; rating <= 5; ++rating) {
        const QImage picture = renderedResource(rating);
        ASSERT_FALSE(picture.isNull()) << rating;
        for (int other = 0; other < rating; ++other)
            EXPECT_NE(picture, renderedResource(other)) << rating << " and " << other;
    }
}

TEST_F(ValueTransformer, YesNoBothWays)
{
    struct Case
    {
        QVariant value;
        const char *text;
    };
    const Case cases[] = {
        {QVariant(), "No"},
        {true, "Yes"},
        {false, "No"},
        {0, "No"},
        {2.5, "Yes"},
        {QStringLiteral("yes"), "Yes"},
        {QStringLiteral("0"), "No"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transform("YesNoValueTransformer", c.value), QLatin1String(c.text))
            << c.value.toString().toStdString();

    EXPECT_EQ(reverse("YesNoValueTransformer", QStringLiteral("Yes")), true);
    EXPECT_EQ(reverse("YesNoValueTransformer", QStringLiteral("yes")), false);
    EXPECT_EQ(reverse("YesNoValueTransformer", QVariant()), false);
}

TEST_F(ValueTransformer, NumberToStringBothWays)
{
    EXPECT_EQ(transform("NumberToStringTransformer", 42), QStringLiteral("42"));
    EXPECT_EQ(transform("NumberToStringTransformer", 2.5), QStringLiteral("2.5"));
    EXPECT_FALSE(transform("NumberToStringTransformer", QVariant()).isValid());
    EXPECT_FALSE(transform("NumberToStringTransformer", QVariantMap()).isValid());

    EXPECT_EQ(reverse("NumberToStringTransformer", QStringLiteral("12abc")), 12);
    EXPECT_EQ(reverse("NumberToStringTransformer", QStringLiteral("abc")), 0);
    EXPECT_FALSE(reverse("NumberToStringTransformer", QVariant()).isValid());
}

TEST_F(ValueTransformer, UnexpectedKindsAnswerNothing)
{
    const QVariant dictionary = QVariantMap {{QStringLiteral("a"), 1}};
    const QVariant date = QDateTime(QDate(2020, 1, 2), QTime(12, 0), Qt::UTC);
    expectRefused("StringArrayValueTransformer", QStringLiteral("Ann"),
        QStringLiteral("Value (QString) does not respond to -componentsJoinedByString:."));
    expectRefused("AttributedStringArrayValueTransformer", dictionary,
        QStringLiteral("Value (QVariantMap) does not respond to -componentsJoinedByString:."));
    expectRefused("AttributedStringValueTransformer", 7, QStringLiteral("Value (int) is not a kind of NSString."));
    expectRefused("ColorValueTransformer", date, QStringLiteral("Value (QDateTime) does not respond to -stringValue."));
    expectRefused("ColorValueTransformerPrint", dictionary,
        QStringLiteral("Value (QVariantMap) does not respond to -stringValue."));
    expectRefused("RatingValueTransformer", QVariantList {4},
        QStringLiteral("Value (QVariantList) does not respond to -integerValue."));
    expectRefused("YesNoValueTransformer", date, QStringLiteral("Value (QDateTime) does not respond to -boolValue."));
}

} // namespace
