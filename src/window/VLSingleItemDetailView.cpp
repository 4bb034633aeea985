/*
 * Lays out and fills a pane for one item by fixed pixel arithmetic: cover, field rows, then text
 * sections. Data enters through handleItem(), which stores the item, refreshes cover and fields
 * and then signals the notifier for the sections. Size changes enter through resizeEvent(), which
 * places what is shown and lets viewWasResized() add or drop sections at the bottom. Look changes
 * arrive as a notification and only recolour. Fields, labels and values are parallel lists sharing
 * one index, and the extra sections on show are the entries of m_viewArray straight after its
 * first.
 */
#include "window/VLSingleItemDetailView.h"

#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <algorithm>

#include "foundation/VLFont.h"
#include "foundation/VLLook.h"
#include "foundation/VLValueTransformer.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLDraggableImageView.h"
#include "widgets/VLTwiddleView.h"

namespace {

constexpr int coverTop = 8;
constexpr int coverHeight = 150;
constexpr int fieldsGap = 6;
constexpr int fieldHeight = 16;
constexpr int sectionGap = 8;
// The pane's margin below the view counts as room for sections, as the pane's frame does.
constexpr int bottomMargin = 4;
constexpr int fieldFontSize = 10;

// Chooses the text by the type the value holds: a date goes through the item's own formatter for
// that key, a list of "A" and "B" becomes "A, B", and a value with no text form gives an empty
// string.
QString fieldValueText(VLItem &item, const QString &key)
{
    const QVariant value = item.value(key);
    if (value.metaType().id() == QMetaType::QDateTime)
        return item.dateFormatterForKey(key).stringFromDate(value.toDateTime());
    if (value.metaType().id() == QMetaType::QStringList || value.metaType().id() == QMetaType::QVariantList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

VLSingleItemDetailView::VLSingleItemDetailView(const QList<Field> &fields, QWidget *parent)
    : QWidget(parent)
    , m_coverView(new VLDraggableImageView(this))
    , m_twiddleView(new VLTwiddleView(this))
    , m_fieldsView(new QWidget(this))
    , m_fields(fields)
{
    updateBackground();

    // The pane shows the cover; it takes none, since no editor stands behind it here.
    m_coverView->setShowReflection(true);
    m_coverView->setUseEmptyGradient(true);
    m_coverView->setUseDarkGradient(true);
    m_coverView->setAcceptDrops(false);
    m_coverView->setAllowsCutCopyPaste(false);

    auto *form = new QFormLayout(m_fieldsView);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(0);
    form->setLabelAlignment(Qt::AlignRight);
    for (const Field &field : m_fields) {
        auto *label = new QLabel(field.label, m_fieldsView);
        auto *value = new QLabel(m_fieldsView);
        for (QLabel *text : {label, value}) {
            text->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), fieldFontSize));
            // With no vertical spacing in the form, this fixed height makes the rows take exactly
            // fields times fieldHeight, which firstSectionFrame() and resizeEvent() count on.
            text->setFixedHeight(fieldHeight);
        }
        label->setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), fieldFontSize));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long value is cut off at the pane's edge instead of forcing the form wider.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        form->addRow(label, value);
        m_fieldLabels.append(label);
        m_fieldValues.append(value);
    }

    // Five more sections like the first; they join the view when there is room for them.
    m_viewArray.append(m_twiddleView);
    for (int copy = 0; copy < extraSectionLimit; ++copy) {
        auto *section = new VLTwiddleView(this);
        section->hide();
        m_viewArray.append(section);
    }
    for (VLTwiddleView *section : std::as_const(m_viewArray)) {
        // The gradient shows through the texts.
        QTextEdit *text = section->textView();
        text->setFrameShape(QFrame::NoFrame);
        text->viewport()->setAutoFillBackground(false);
        text->setAttribute(Qt::WA_TranslucentBackground);
        text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    }
    m_twiddleView->setGeometry(firstSectionFrame());
    // Nothing stands above the first section, so it gets no prior names.
    m_twiddleView->handlePriorViewNames({});
    m_twiddleView->updateForNewView();

    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLLookChangedNotification), this, [this](const VLNotification &) { lookChanged(); });
    // Recolours the labels, values and sections, so it has to come after all of them are made.
    lookChanged();
    showFields();
}

VLSingleItemDetailView::~VLSingleItemDetailView()
{
    // The observer's lambda holds this view, so it must not outlive it.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    m_coverView->setImage(QImage());
}

QRect VLSingleItemDetailView::firstSectionFrame() const
{
    // With four fields the top is 8 + 150 + 6 + 64 + 8 = 236, and the section ends at 356.
    const int top = coverTop + coverHeight + fieldsGap + int(m_fields.size()) * fieldHeight + sectionGap;
    return QRect(0, top, width(), sectionHeight);
}

int VLSingleItemDetailView::extraSectionsForRoom(int room, int sectionHeight)
{
    if (sectionHeight <= 0)
        return 0;
    // Division drops the part section: a room of 250 at height 120 gives 2. A negative room, when
    // even the first section does not fit, gives 0, and 800 gives 5 rather than 6.
    return std::clamp(room / sectionHeight, 0, extraSectionLimit);
}

void VLSingleItemDetailView::handleItem(VLItem *item)
{
    // Stored before the signal below, because listeners read the item back through shownItem().
    // The view only points to the item and does not own it; null empties the cover and the fields.
    m_item = item;
    m_coverView->setImage(item ? item->image() : QImage());
    showFields();
    Q_EMIT m_notifier.itemChanged();
}

QString VLSingleItemDetailView::fieldText(const QString &key) const
{
    for (int index = 0; index < m_fields.size(); ++index) {
        // The first field with the key wins. A rating shown as a picture has no text, so it gives
        // an empty string.
        if (m_fields.at(index).key == key)
            return m_fieldValues.at(index)->text();
    }
    return {};
}

void VLSingleItemDetailView::showFields()
{
    for (int index = 0; index < m_fields.size(); ++index) {
        QLabel *value = m_fieldValues.at(index);
        const QString &key = m_fields.at(index).key;
        // Cleared first, so that no value of the previous item stays when there is no item or the
        // rating yields no picture.
        value->clear();
        if (!m_item)
            continue;
        if (key == VLAttributeKey::rating) {
            const auto stars = VLValueTransformer::valueTransformerForName(QStringLiteral("RatingValueTransformer"));
            const QVariant picture = stars ? stars->transformedValue(m_item->value(key)) : QVariant();
            if (picture.canConvert<QImage>())
                value->setPixmap(QPixmap::fromImage(picture.value<QImage>()));
            continue;
        }
        value->setText(fieldValueText(*m_item, key));
    }
}

void VLSingleItemDetailView::updateBackground()
{
    const std::shared_ptr<VLLook> look = VLLook::defaultLook();
    m_backgroundGradient = QLinearGradient(0, 0, 1, 0);
    // Object mode measures the gradient from 0 to 1 across the painted rectangle, so it spans any
    // width and needs no update on resize.
    m_backgroundGradient.setCoordinateMode(QGradient::ObjectMode);
    m_backgroundGradient.setColorAt(0, look ? look->detailBackgroundColor1() : palette().color(QPalette::Window));
    m_backgroundGradient.setColorAt(1, look ? look->detailBackgroundColor2() : palette().color(QPalette::Window));
}

void VLSingleItemDetailView::lookChanged()
{
    updateBackground();
    const std::shared_ptr<VLLook> look = VLLook::defaultLook();
    QPalette texts = palette();
    // Labels draw with WindowText and text edits with Text, so both roles take the look's colour.
    // Without a look everything keeps the widget's own palette.
    if (look) {
        texts.setColor(QPalette::WindowText, look->textColor());
        texts.setColor(QPalette::Text, look->textColor());
    }
    for (QLabel *value : std::as_const(m_fieldValues))
        value->setPalette(texts);
    QPalette labels = texts;
    if (look)
        labels.setColor(QPalette::WindowText, look->labelPassiveColor());
    for (QLabel *label : std::as_const(m_fieldLabels))
        label->setPalette(labels);
    for (VLTwiddleView *section : std::as_const(m_viewArray))
        section->textView()->setPalette(texts);
    update();
}

void VLSingleItemDetailView::close()
{
    // Goes through all sections, not just those on show, since a hidden one may have been shown
    // earlier.
    for (VLTwiddleView *section : std::as_const(m_viewArray))
        section->stopFollowing();
}

void VLSingleItemDetailView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundGradient);
    QWidget::paintEvent(event);
}

void VLSingleItemDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int coverWidth = std::max(0, width());
    m_coverView->setGeometry(0, coverTop, coverWidth, coverHeight);
    m_fieldsView->setGeometry(0, coverTop + coverHeight + fieldsGap, width(), int(m_fields.size()) * fieldHeight);
    m_twiddleView->setGeometry(firstSectionFrame());
    // Extra section 0 sits one sectionHeight below the first, extra section 1 two below, and so
    // on. Those already shown are moved here; viewWasResized() places only the ones it adds.
    for (int index = 0; index < m_displayedViewArray.size(); ++index)
        m_displayedViewArray.at(index)->setGeometry(firstSectionFrame().translated(0, (index + 1) * sectionHeight));
    viewWasResized();
}

void VLSingleItemDetailView::viewWasResized()
{
    const QRect first = firstSectionFrame();
    // With four fields the first section ends at 356, so a height of 592 leaves 592 - 356 + 4 =
    // 240, room for two extras; at 591 it is 239 and one goes.
    const int room = height() - (first.y() + first.height()) + bottomMargin;
    const int wanted = extraSectionsForRoom(room, first.height());
    if (wanted == m_displayedViewArray.size())
        return;
    // Sections leave from the bottom up and are only hidden; they stay in m_viewArray to be shown
    // again.
    while (m_displayedViewArray.size() > wanted)
        m_displayedViewArray.takeLast()->hide();
    while (m_displayedViewArray.size() < wanted) {
        const int shown = int(m_displayedViewArray.size());
        // Index 0 is the first section, which is always on show, so with two extras shown the next
        // one is at index 3.
        VLTwiddleView *section = m_viewArray.at(shown + 1);
        section->setGeometry(first.translated(0, (shown + 1) * first.height()));
        section->show();
        // Gathered anew for each added section, so that one added in the previous pass counts as
        // standing above. The names must be handed over before updateForNewView(), as in the
        // constructor.
        QStringList shownNames {m_twiddleView->selectedViewName()};
        for (VLTwiddleView *above : std::as_const(m_displayedViewArray))
            shownNames.append(above->selectedViewName());
        section->handlePriorViewNames(shownNames);
        section->updateForNewView();
        m_displayedViewArray.append(section);
    }
}
