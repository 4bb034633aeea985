/*
 * Runs a floating window that describes a list by icon, name and wrapped text, and fades it in and
 * out with two timers. handleList() fills the fields and then fits the window's height to the
 * text; a null list stands for the whole library. showWindow() and close() each stop the other's
 * timer first, so the two fades never work against each other. The window's opacity is the only
 * record of how far a fade has come, which lets one begin where the other was broken off.
 */
#include "window/VLToolTipController.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "document/VLDocument.h"
#include "foundation/VLFont.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLListDocument.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "widgets/VLNamedImages.h"

namespace {

constexpr int margin = 6;
constexpr int iconSide = 32;
constexpr int nameFieldHeight = 18;
// The description area the base height leaves: below the name field, less a margin.
constexpr double descriptionMargin = 10;
// Only this part of the measured text height is asked for when the window is fitted.
constexpr double measuredShare = 0.75;
const QColor descriptionColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);

// What a list asks of its library to describe itself, answered by the document.
class DocumentForLists : public VLListDocument
{
public:
    // Keeps a reference and no copy, so the document has to outlive the adapter.
    explicit DocumentForLists(const VLDocument &document)
        : m_document(document)
    {
    }
    VLManagedObject *itemForOid(const QString &oid) const override { return m_document.itemForOid(oid); }
    VLList *mainList() const override { return m_document.mainList(); }
    // Empty whatever the document holds.
    QVariantMap cacheableAttributesDictionary() const override { return {}; }
    QString itemDescriptionStringForCount(qint64 count) const override
    {
        return m_document.itemDescriptionStringForCount(count);
    }

private:
    const VLDocument &m_document;
};

} // namespace

// Places the window at the row's right edge, twice as high and centred on it: a row from y 100 to
// 120 gives a window from 90 to 130.
QRect VLToolTipController::frameForRow(const QRect &rowOnScreen)
{
    const int height = rowOnScreen.height();
    return QRect(rowOnScreen.x() + rowOnScreen.width(), rowOnScreen.y() - height / 2, windowWidth, 2 * height);
}

double VLToolTipController::fittedHeight(double baseWindowHeight, double baseDescriptionHeight, double measured)
{
    // With a base of 40, of which 12 are for the description, a measured 40 needs 30 and gives 40
    // + 18 = 58. A measured 16 needs just 12, and the window stays at 40; it never gets lower than
    // its base.
    const double needed = measuredShare * measured;
    return baseWindowHeight + std::max(0.0, needed - baseDescriptionHeight);
}

// Wraps each paragraph at the width and counts lines, then multiplies by the font's line spacing.
// "ab\ncd" counts as 3: one line for each paragraph and one for the line feed between them.
double VLToolTipController::heightForString(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    int lines = 0;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        QTextLayout layout(paragraphs.at(index), font);
        layout.beginLayout();
        int wrapped = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it has to be set before the next
            // line is created; an invalid line means the text is used up.
            line.setLineWidth(width);
            ++wrapped;
        }
        layout.endLayout();
        // An empty paragraph still takes a line, so empty text measures one line and not zero.
        lines += std::max(1, wrapped);
        // A line that ends with a line feed keeps it, and the lines are joined with one more.
        if (index + 1 < paragraphs.size())
            ++lines;
    }
    return lines * metrics.lineSpacing();
}

VLToolTipController::VLToolTipController(VLDocument &document, double baseWindowHeight)
    : m_document(document)
    , m_baseWindowHeight(baseWindowHeight)
    , m_window(new VLHUDToolTipWindow)
    , m_iconView(new QLabel(m_window))
    , m_nameField(new QLabel(m_window))
    , m_descriptionScroll(new QScrollArea(m_window))
    , m_descriptionView(new QLabel)
    , m_fadeInTimer(new QTimer(this))
    , m_fadeOutTimer(new QTimer(this))
{
    m_window->setController(this);
    m_window->resize(windowWidth, int(std::lround(baseWindowHeight)));
    // The bubble's pointer takes half its base at the left.
    const int left = int(baseWindowHeight / 2) + margin;
    // For a base height of 40, left is 20 + 6 = 26. The name then starts at 26 + 32 + 6 = 64 and
    // ends one margin before the window's right edge.
    m_iconView->setGeometry(left, margin, iconSide, iconSide);
    QFont nameFont = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 12);
    m_nameField->setFont(nameFont);
    m_nameField->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_nameField->setGeometry(
        left + iconSide + margin, margin, windowWidth - left - iconSide - 2 * margin, nameFieldHeight);
    m_descriptionView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), nameFont.pixelSize()));
    m_descriptionView->setWordWrap(true);
    m_descriptionView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionView->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(descriptionColor.name()));
    // The label was made without a parent; the scroll area owns it from here on.
    m_descriptionScroll->setWidget(m_descriptionView);
    m_descriptionScroll->setWidgetResizable(true);
    m_descriptionScroll->setFrameShape(QFrame::NoFrame);
    m_descriptionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_descriptionScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_descriptionScroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_descriptionScroll->viewport()->setAutoFillBackground(false);
    m_fadeInTimer->setInterval(fadeIntervalMilliseconds);
    m_fadeOutTimer->setInterval(fadeIntervalMilliseconds);
    connect(m_fadeInTimer, &QTimer::timeout, this, &VLToolTipController::fadeInWindow);
    connect(m_fadeOutTimer, &QTimer::timeout, this, &VLToolTipController::fadeOutWindow);
    // Needs the name field's geometry and the description's font, so it comes after both are set.
    updateWindowSize();
}

VLToolTipController::~VLToolTipController()
{
    // The window was made without a parent, so it is deleted here, and its child widgets go with
    // it.
    delete m_window;
}

bool VLToolTipController::isVisible() const
{
    return m_window->isVisible();
}

void VLToolTipController::handleList(const VLList *list)
{
    if (list) {
        m_nameField->setText(list->value(VLList::nameKey).toString());
        // The adapter is a temporary that ends with this statement, so the list may use it only
        // during the call.
        m_descriptionView->setText(list->descriptorForDocument(DocumentForLists(m_document)));
        m_iconName
            = dynamic_cast<const VLSmartList *>(list) ? QStringLiteral("iconSmartList") : QStringLiteral("iconList");
    } else {
        m_iconName = QStringLiteral("iconLibrary");
        m_nameField->setText(VLLocalizedString(QStringLiteral("Library")));
        // Without a main list the library is described as having 0 items.
        const VLList *mainList = m_document.mainList();
        m_descriptionView->setText(VLDocument::displayTextForInt(
            mainList ? mainList->itemOids().size() : 0, m_document.itemNameSingular(), m_document.itemNamePlural()));
    }
    m_iconImage = VLNamedImages::image(m_iconName, QSize(iconSide, iconSide));
    m_iconView->setPixmap(QPixmap::fromImage(m_iconImage));
    // Measures the label's text, so it has to follow the new description.
    updateWindowSize();
}

void VLToolTipController::updateWindowSize()
{
    // Worked out once, while the value is still negative: a base of 40 leaves 40 - 18 - 10 = 12
    // for the description.
    if (m_baseDescriptionHeight < 0)
        m_baseDescriptionHeight = m_baseWindowHeight - m_nameField->height() - descriptionMargin;
    const int left = m_nameField->x();
    const int descriptionWidth = windowWidth - left - margin;
    const double measured
        = heightForString(m_descriptionView->text(), m_descriptionView->font(), double(descriptionWidth));
    // The top edge stays; the window grows downwards.
    const QRect frame = m_window->geometry();
    // Rounded up so that a fraction of a pixel does not cut the last line.
    const int height = int(std::ceil(fittedHeight(m_baseWindowHeight, m_baseDescriptionHeight, measured)));
    m_window->setGeometry(frame.x(), frame.y(), windowWidth, height);
    m_descriptionScroll->setGeometry(left, m_nameField->y() + m_nameField->height(), descriptionWidth,
        height - m_nameField->y() - m_nameField->height() - margin);
}

void VLToolTipController::showWindow()
{
    m_fadeOutTimer->stop();
    // A fully opaque window starts again from nothing, which includes the first showing, as Qt
    // windows begin at opacity 1. One caught halfway through fading out goes on from where it is.
    // Set before show(), so that it does not flash up.
    if (m_window->windowOpacity() >= 1.0)
        m_window->setWindowOpacity(0.0);
    m_fadeInTimer->start();
    m_window->show();
}

void VLToolTipController::fadeInWindow()
{
    const double opacity = m_window->windowOpacity();
    // Checked before the step, so the timer stops one tick after full opacity is reached.
    if (opacity >= 1.0) {
        m_fadeInTimer->stop();
        return;
    }
    m_window->setWindowOpacity(std::min(1.0, opacity + fadeStep));
}

void VLToolTipController::close()
{
    m_fadeInTimer->stop();
    // Closed before the first tick of the fade-in, the window is still invisible and can be hidden
    // without a fade.
    if (m_window->windowOpacity() <= 0) {
        m_fadeOutTimer->stop();
        m_window->hide();
        return;
    }
    // Starting a running timer would begin its interval anew, so repeated calls could hold the
    // fade back.
    if (!m_fadeOutTimer->isActive())
        m_fadeOutTimer->start();
}

void VLToolTipController::fadeOutWindow()
{
    // Held at 0, so uneven floating-point steps cannot pass below it and the test for the end is
    // sure to be met.
    const double opacity = std::max(0.0, m_window->windowOpacity() - fadeStep);
    m_window->setWindowOpacity(opacity);
    if (opacity <= 0) {
        m_fadeOutTimer->stop();
        m_window->hide();
    }
}
