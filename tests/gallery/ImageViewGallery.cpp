/*
 * Makes the fetch grid, the cover well and the rating view in fixed states, with made-up answers
 * and a painted cover in place of real look-ups and files. The grid is taken through the calls of
 * a look-up in order and left at the stage wanted, while the other two only have properties set.
 * Each make function returns a new widget without a parent.
 */
#include "ImageViewGallery.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include "widgets/VLDraggableImageView.h"
#include "widgets/VLFetchGridView.h"
#include "widgets/VLFetchGridViewDelegate.h"
#include "widgets/VLImageView.h"

namespace {

// A library whose labels are the keys themselves.
class PlainLabels : public VLFetchGridViewDelegate
{
public:
    // Returning the key means that no library is needed to name the rows.
    std::optional<QString> displayAttributeKeyForKey(const QString &key) override { return key; }
};

enum class LookUp { Before, During, After };

// Runs the same look-up up to the given stage: set up and reset, then started and partly answered,
// then finished. The later stages include all the steps of the earlier ones, so the three pictures
// show one course of events.
QWidget *fetchGrid(LookUp stage)
{
    // Static because the grid is given its address and outlives this call.
    static PlainLabels labels;
    const QStringList keys = {QStringLiteral("title"), QStringLiteral("image"), QStringLiteral("genre"),
        QStringLiteral("publisher"), QStringLiteral("datePublished"), QStringLiteral("pages")};
    auto *grid = new VLFetchGridView;
    grid->handleAttributeArray(keys, &labels);
    grid->handleFetchers({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
        QStringLiteral("fourth"), QStringLiteral("fifth")});
    // One row for each attribute, six here.
    grid->setRows(quint64(keys.size()));
    grid->reset();
    if (stage == LookUp::Before)
        return grid;
    grid->start();
    // Makes one site's answer: an entry for each key found, plus "order", the site's position
    // counted from 0. The value itself is only a filler.
    const auto answer = [grid](const QStringList &found, int order) {
        QVariantMap result;
        for (const QString &key : found)
            result.insert(key, QStringLiteral("value"));
        result.insert(QStringLiteral("order"), order);
        grid->handleFetchDictionary(result);
    };
    // Orders 0, 2 and 3 are the first, third and fourth sites; the second and fifth never answer,
    // even in the finished state. Title is found twice and datePublished by no site, so the rows
    // differ.
    answer({QStringLiteral("title"), QStringLiteral("image"), QStringLiteral("publisher"), QStringLiteral("pages")}, 0);
    answer({QStringLiteral("title"), QStringLiteral("genre")}, 2);
    // An answer with nothing but its order: the site replied but found none of the attributes.
    answer({}, 3);
    if (stage == LookUp::After)
        grid->finish();
    return grid;
}

// A made-up cover: a dark band over a warm gradient, with a red lower edge for the mirror to show.
QImage sampleCover(const QSize &size)
{
    QImage cover(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cover);
    // Start and end share the same x, so the colours change only from top to bottom.
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(176, 58, 46));
    background.setColorAt(1, QColor(241, 196, 15));
    painter.fillRect(cover.rect(), background);
    painter.fillRect(QRect(0, size.height() / 5, size.width(), size.height() / 5), QColor(33, 47, 61));
    // The height is what remains below the start, so the strip reaches the last pixel row despite
    // the rounding. For a cover 110 high it starts at 2090 / 20 = 104 and is 6 high; for 330 it
    // starts at 313 and is 17 high.
    painter.fillRect(
        QRect(0, size.height() * 19 / 20, size.width(), size.height() - size.height() * 19 / 20), QColor(192, 57, 43));
    return cover;
}

// The two reflected covers differ in size only, one smaller and one larger than the well.
enum class Well { Empty, EmptyFramedWithGradient, Cover, SmallCoverReflected, CoverReflected };

QWidget *coverWell(Well state)
{
    auto *well = new VLDraggableImageView;
    switch (state) {
    case Well::Empty:
        break;
    case Well::EmptyFramedWithGradient:
        // Frame and gradient are set together and no image is given, so this state shows the empty
        // well's own decoration.
        well->setImageFrameStyle(VLImageViewBase::FrameStyle::GrayBezel);
        well->setUseEmptyGradient(true);
        break;
    case Well::Cover:
        well->setImage(sampleCover(QSize(80, 110)));
        break;
    case Well::SmallCoverReflected:
        well->setShowReflection(true);
        // At 60 x 80 this fits inside the 120 x 150 well with room to spare.
        well->setImage(sampleCover(QSize(60, 80)));
        break;
    case Well::CoverReflected:
        well->setShowReflection(true);
        // At 240 x 330 this exceeds the well in both directions, so it shows how a cover that
        // cannot fit at full size is handled together with its reflection.
        well->setImage(sampleCover(QSize(240, 330)));
        break;
    }
    return well;
}

// Rating and enabled state are independent here, so the disabled look can be shown with stars
// present.
QWidget *ratingView(qint64 rating, bool enabled)
{
    auto *view = new VLImageView;
    view->setRating(rating);
    view->setEnabled(enabled);
    return view;
}

} // namespace

// The well entry keeps the default zoom of 1, as its pictures are large enough; the small grid and
// the 16-pixel-high stars are also shown at twice their size.
QList<GalleryEntry> fetchGridAndImageViewEntries()
{
    return {
        {QStringLiteral("fetch-grid"), QStringLiteral("VLFetchGridView: six attributes, five sites"), QSize(160, 70),
            {
                {QStringLiteral("before the look-up"), [] { return fetchGrid(LookUp::Before); }},
                {QStringLiteral("during (sites 1, 3, 4 answered)"), [] { return fetchGrid(LookUp::During); }},
                {QStringLiteral("after"), [] { return fetchGrid(LookUp::After); }},
            },
            2},
        {QStringLiteral("cover-well"), QStringLiteral("VLDraggableImageView"), QSize(120, 150),
            {
                {QStringLiteral("empty"), [] { return coverWell(Well::Empty); }},
                {QStringLiteral("empty, framed, gradient"), [] { return coverWell(Well::EmptyFramedWithGradient); }},
                {QStringLiteral("with a cover"), [] { return coverWell(Well::Cover); }},
                {QStringLiteral("small cover, reflection"), [] { return coverWell(Well::SmallCoverReflected); }},
                {QStringLiteral("large cover, reflection"), [] { return coverWell(Well::CoverReflected); }},
            }},
        {QStringLiteral("rating-view"), QStringLiteral("VLImageView (rating)"), QSize(120, 16),
            {
                {QStringLiteral("no stars"), [] { return ratingView(0, true); }},
                {QStringLiteral("3 stars"), [] { return ratingView(3, true); }},
                {QStringLiteral("5 stars"), [] { return ratingView(5, true); }},
                {QStringLiteral("disabled, 2 stars"), [] { return ratingView(2, false); }},
            },
            2},
    };
}
