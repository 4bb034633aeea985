#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "HTMLPageSampling.h"
#include "HeadlessBrowser.h"
#include "PhoneSiteLibrary.h"
#include "widgets/VLNamedImages.h"

namespace {

const QSize phoneWindow(320, 480);

// The site of the whole library, as a phone-sized browser window shows it.
class PhoneSiteInBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (HeadlessBrowser::program().isEmpty())
            GTEST_SKIP() << HeadlessBrowser::skipMessage().toStdString();
        site = library.exportSite();
    }

    // The page drawn at the phone's width, kept beside the screenshots for a person to look at.
    QImage shot(const QString &page, const QString &pictureName)
    {
        const QDir kept(QStringLiteral(VELLUMO_SCREENSHOTS_DIR));
        EXPECT_TRUE(kept.mkpath(QStringLiteral(".")));
        QString error;
        const QImage picture
            = HeadlessBrowser::screenshot(QDir(site).filePath(page), kept.filePath(pictureName), &error, phoneWindow);
        EXPECT_FALSE(picture.isNull()) << error.toStdString();
        return picture;
    }

    // Whether a pixel of the colour lies in the rectangle.
    static bool shows(const QImage &picture, const QRect &area, const QColor &colour, int tolerance)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (picture.rect().contains(x, y)
                    && HTMLPageSampling::near(picture.pixelColor(x, y), colour, tolerance))
                    return true;
            }
        }
        return false;
    }

    QString oid(PhoneSiteLibrary::Book book) const { return library.oids.at(book); }

    PhoneSiteLibrary library;
    QString site;
};

} // namespace

TEST_F(PhoneSiteInBrowser, TheIndexAListAndAnItemShowTheToolbarTheArrowsAndTheCover)
{
    const QImage toolbar = VLNamedImages::image(QStringLiteral("site-toolbar"), QSize(8, 44));
    const QImage arrow = VLNamedImages::image(QStringLiteral("site-arrow"), QSize(10, 16));
    const QColor arrowColour = arrow.pixelColor(5, 8);
    const struct
    {
        QString page;
        const char *picture;
        bool arrows;
    } pages[] = {{"index.html", "phone-index.png", true}, {"0.html", "phone-list.png", true},
        {"items/" + oid(PhoneSiteLibrary::Cafe) + ".html", "phone-item.png", false}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.picture);
        const QImage picture = shot(p.page, QLatin1String(p.picture));
        if (picture.isNull())
            continue;
        EXPECT_EQ(picture.width(), phoneWindow.width());
        // The toolbar's band, left of its title and its button.
        for (const int y : {6, 22, 38})
            EXPECT_TRUE(HTMLPageSampling::near(picture.pixelColor(3, y), toolbar.pixelColor(3, y), 12)) << y;
        // The first entry's arrow at the right of its row.
        if (p.arrows) {
            EXPECT_TRUE(shows(picture, QRect(296, 46, 20, 50), arrowColour, 24));
        }
    }
    const QImage item = shot("items/" + oid(PhoneSiteLibrary::Cafe) + ".html", "phone-item.png");
    // The large cover, 67 by 100, in the item's header.
    EXPECT_TRUE(shows(item, QRect(10 + 30, 44 + 10 + 45, 8, 8), PhoneSiteLibrary::cafeCover, 20));
    EXPECT_FALSE(shows(item, QRect(200, 60, 100, 20), PhoneSiteLibrary::cafeCover, 20));
}

TEST_F(PhoneSiteInBrowser, TappingAListEntryOpensTheItemsPage)
{
    QString page = QString::fromUtf8(ExportTesting::readAll(QDir(site).filePath("0.html")));
    // A finger taps once the page's scripts are ready, which jQuery makes so just after "load":
    // the click waits a moment of the browser's virtual time.
    page.replace("</body>",
        "<script>window.addEventListener(\"load\",function(){setTimeout(function(){"
        "document.querySelector(\"li[href]\").click();},100);});</script></body>");
    QFile tap(QDir(site).filePath("tap.html"));
    ASSERT_TRUE(tap.open(QIODevice::WriteOnly));
    tap.write(page.toUtf8());
    tap.close();
    QString error;
    const QString dom = HeadlessBrowser::dumpDom(tap.fileName(), &error);
    ASSERT_FALSE(dom.isEmpty()) << error.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<h1 id=\"pageTitle\">Caf\u00e9 &amp; &lt;Tea&gt;</h1>")))
        << dom.toStdString();
    EXPECT_TRUE(dom.contains("class=\"itemHeader\""));
}

TEST_F(PhoneSiteInBrowser, AScriptInTheNotesRunsNothing)
{
    QString error;
    const QString dom
        = HeadlessBrowser::dumpDom(QDir(site).filePath("items/" + oid(PhoneSiteLibrary::Cafe) + ".html"), &error);
    ASSERT_FALSE(dom.isEmpty()) << error.toStdString();
    static const QRegularExpression attribute(QStringLiteral("<[a-z]+[^<>]*\\sdata-x="));
    EXPECT_FALSE(attribute.match(dom).hasMatch()) << dom.toStdString();
    EXPECT_TRUE(dom.contains("Tea &amp; &lt;script&gt;"));

    // The same notes left unescaped run, so the check above means something.
    QFile control(QDir(site).filePath("control.html"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    control.write(
        ("<html><body><table><tr><td>" + PhoneSiteLibrary::hostileNotes + "</td></tr></table></body></html>").toUtf8());
    control.close();
    EXPECT_TRUE(attribute.match(HeadlessBrowser::dumpDom(control.fileName(), &error)).hasMatch())
        << error.toStdString();
}
