/*
 * Builds a page from widgets that serve for layout and measuring, then paints their contents
 * straight onto a painter. The constructor creates the cover, title, rows and long text box;
 * setItem fills them, settles the layout and cuts the long texts to the box; paintPage draws each
 * label at its geometry and then the text document. The view must have its final size before
 * setItem, and setItem must come before paintPage, which neither lays out nor fits anything.
 */
#include "print/VLSingleItemPrintView.h"

#include <QAbstractTextDocumentLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QTextCursor>
#include <QVBoxLayout>

#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "print/VLSingleAlbumPrintView.h"
#include "print/VLSingleBookPrintView.h"
#include "print/VLSingleComicPrintView.h"
#include "print/VLSingleMoviePrintView.h"

namespace {

const QString printTable = QStringLiteral("Print");
const QColor titleColor(51, 51, 51);
constexpr double labelSize = 10.0;
constexpr double titleSize = 18.0;
constexpr int coverWidth = 144;
constexpr int coverHeight = 216;

// Paper is white and its texts dark, whatever the window's look.
QPalette paperPalette()
{
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::black);
    return palette;
}

// Adds the new label to `labels` as well as to its parent, because paintPage draws only what is in
// that list. The parent owns the label.
QLabel *makeLabel(const QFont &font, const QColor &color, QWidget *parent, QList<QLabel *> &labels)
{
    auto *label = new QLabel(parent);
    labels.append(label);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

VLLongTextBox::VLLongTextBox(QWidget *parent)
    : QWidget(parent)
{
    // The default margin would push the texts in from the box's edges and add to the measured
    // height.
    m_document.setDocumentMargin(0.0);
}

QSizeF VLLongTextBox::usedSize()
{
    // The text width must be set first, as both the ideal width and the height result from laying
    // out at that width.
    m_document.setTextWidth(width());
    return {m_document.idealWidth(), m_document.size().height()};
}

// Matches the type exactly, including case. A new kind of page needs a branch here; otherwise the
// caller gets null and the print controller reports no pages.
std::unique_ptr<VLSingleItemPrintView> VLSingleItemPrintView::forType(const QString &itemType)
{
    if (itemType == QLatin1String("Book"))
        return std::make_unique<VLSingleBookPrintView>();
    if (itemType == QLatin1String("Album"))
        return std::make_unique<VLSingleAlbumPrintView>();
    if (itemType == QLatin1String("Movie"))
        return std::make_unique<VLSingleMoviePrintView>();
    if (itemType == QLatin1String("Comic"))
        return std::make_unique<VLSingleComicPrintView>();
    return nullptr;
}

std::optional<QString> VLSingleItemPrintView::valueForUndefinedKey(const QString &key)
{
    // "_UPC" looks up "UPC", while "UPC" and a lone "_" give no value.
    if (key.size() < 2 || !key.startsWith(QLatin1Char('_')))
        return std::nullopt;
    return VLLocalizedString(key.mid(1), printTable);
}

VLSingleItemPrintView::VLSingleItemPrintView(const QList<Row> &rows)
    : m_labelFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), labelSize))
    , m_valueFont(VLFont::fontWithName(QStringLiteral("Helvetica"), labelSize))
    , m_rows(rows)
{
    setPalette(paperPalette());
    setAutoFillBackground(false);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(18);
    auto *top = new QHBoxLayout;
    top->setSpacing(18);
    m_cover = new QLabel(this);
    // The cover is not made by makeLabel, so it has to be added to the drawing list by hand.
    m_labels.append(m_cover);
    m_cover->setFixedSize(coverWidth, coverHeight);
    m_cover->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(m_cover, 0, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    m_title = makeLabel(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), titleSize), Qt::black, this, m_labels);
    side->addWidget(m_title);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setVerticalSpacing(3);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Adds exactly one value label per row in the same order, so that m_values and m_rows share
    // their indexes, which setItem relies on.
    for (const Row &row : std::as_const(m_rows)) {
        QLabel *label = makeLabel(m_labelFont, titleColor, this, m_labels);
        label->setText(valueForUndefinedKey(row.labelKey).value_or(row.labelKey));
        // Undoes the wrapping that makeLabel turned on, so a row's label stays on one line while
        // its value may wrap.
        label->setWordWrap(false);
        QLabel *value = makeLabel(m_valueFont, Qt::black, this, m_labels);
        m_values.append(value);
        form->addRow(label, value);
    }
    side->addLayout(form);
    side->addStretch(1);
    top->addLayout(side, 1);
    page->addLayout(top);
    m_longTextView = new VLLongTextBox(this);
    m_longTextView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch gives the box the height that the cover, title and rows leave over, so more or
    // longer rows mean less room for long texts.
    page->addWidget(m_longTextView, 1);
}

QStringList VLSingleItemPrintView::valueTexts() const
{
    QStringList texts;
    for (const QLabel *value : m_values)
        texts.append(value->text());
    return texts;
}

QString VLSingleItemPrintView::titleText() const
{
    return m_title->text();
}

void VLSingleItemPrintView::setItem(VLItem *item)
{
    m_item = item;
    // A null item only clears the stored pointer; the texts and cover of the item before stay in
    // the labels.
    if (!item)
        return;
    m_title->setText(VLCategory::stringByTrimmingWhitespace(item->value(VLAttributeKey::title).toString()));
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_values.at(i)->setText(
            VLCategory::stringByTrimmingWhitespace(m_rows.at(i).column.cellText(*item, VLPrintColumn::Use::Drawing)));
    }
    QPixmap cover;
    // Missing or unreadable image data leaves `cover` null, and setting that removes the previous
    // item's picture. A square picture of 600 by 600 is scaled to 144 by 144, as the width is the
    // tighter limit.
    if (cover.loadFromData(item->largestImageAvailable()))
        cover = cover.scaled(m_cover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_cover->setPixmap(cover);
    // New values can wrap to more lines and change the height of the box. Activating the layout
    // here settles its size before the long texts are measured against it.
    if (QLayout *page = layout())
        page->activate();
    updateLongTextWithDictionary(longTextDictionary(*item));
}

void VLSingleItemPrintView::paintPage(QPainter &painter) const
{
    painter.save();
    for (const QLabel *label : m_labels) {
        const QRect place = label->geometry();
        const QPixmap picture = label->pixmap();
        // A label with a picture is drawn as a picture only. A cover without one has no text
        // either, so the empty text check below skips it.
        if (!picture.isNull()) {
            // Centres the picture across the label and keeps it at the top: one 100 wide in the
            // 144 wide cover starts 22 from the left.
            const QSize size = picture.size();
            painter.drawPixmap(
                QRect(place.x() + (place.width() - size.width()) / 2, place.y(), size.width(), size.height()), picture);
            continue;
        }
        if (label->text().isEmpty())
            continue;
        painter.setFont(label->font());
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(place, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
    }
    const QRect box = m_longTextView->geometry();
    painter.translate(box.topLeft());
    // Keeps long texts inside the box, and intersecting preserves a clip the painter already has
    // instead of replacing it.
    painter.setClipRect(QRect(QPoint(), box.size()), Qt::IntersectClip);
    m_longTextView->document().drawContents(&painter, QRectF(QPointF(), box.size()));
    painter.restore();
}

VLLongTextFitting::Texts VLSingleItemPrintView::longTextDictionary(const VLItem &item)
{
    VLLongTextFitting::Texts texts;
    // Blank entries keep their place in the result but stay empty, so setTextString leaves out
    // their titles too.
    for (int entry = 0; entry < VLLongTextFitting::EntryCount; ++entry) {
        const QString value = item.value(VLLongTextFitting::key(VLLongTextFitting::Entry(entry))).toString();
        if (VLCategory::containsNonWhitespace(value))
            texts[entry] = VLCategory::stringByTrimmingWhitespace(value);
    }
    return texts;
}

void VLSingleItemPrintView::setTextString(const VLLongTextFitting::Texts &texts)
{
    QTextDocument &document = m_longTextView->document();
    // Fitting can set the texts several times, so each call starts from an empty document.
    document.clear();
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFont(m_labelFont);
    title.setForeground(titleColor);
    QTextCharFormat text;
    text.setFont(m_valueFont);
    text.setForeground(Qt::black);
    bool first = true;
    for (int entry = 0; entry < VLLongTextFitting::EntryCount; ++entry) {
        if (texts.at(entry).isEmpty())
            continue;
        // Separates this entry from the one shown before it. `first` follows shown entries, not
        // indexes: if only the second and third have text, the second still starts without an
        // empty line above it.
        if (!first)
            cursor.insertText(QStringLiteral("\n"), text);
        first = false;
        cursor.insertText(
            VLLocalizedString(VLLongTextFitting::titleKey(VLLongTextFitting::Entry(entry)), printTable), title);
        cursor.insertText(QStringLiteral("\n") + texts.at(entry), text);
    }
}

int VLSingleItemPrintView::updateLongTextWithDictionary(VLLongTextFitting::Texts texts)
{
    const QSizeF box = m_longTextView->size();
    // The callback puts the texts it is given into the real document and measures them there, so
    // the box is left holding the texts of the last call. `texts` is this method's own copy, so
    // cutting it does not touch the caller's.
    const int passes = VLLongTextFitting::fit(texts, box, [this](const VLLongTextFitting::Texts &shown) {
        setTextString(shown);
        return m_longTextView->usedSize();
    });
    return passes;
}
