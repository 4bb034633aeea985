#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "widgets/VLHUDToolTipWindowController.h"

class QFont;
class QLabel;
class QScrollArea;
class QTimer;
class VLDocument;
class VLHUDToolTipWindow;
class VLList;

// The tool tip of a sidebar row: a translucent bubble beside the row with the list's icon, its name
// and its description (the item count, and a smart list's rules), as tall as the description needs
// and never shorter than its base height. It fades in when shown and fades out when closed.
class VLToolTipController : public QObject, public VLHUDToolTipWindowController
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 220;
    static constexpr double fadeStep = 0.1;
    static constexpr int fadeIntervalMilliseconds = 30;

    // The bubble's place for a row, both in screen coordinates: from the row's right edge, twice
    // the row's height and centred on it.
    static QRect frameForRow(const QRect &rowOnScreen);
    // The window's height for a description measured at `measured` high: the base height, grown
    // by what three quarters of the measure need beyond the description's base height.
    static double fittedHeight(double baseWindowHeight, double baseDescriptionHeight, double measured);
    // The height of the text wrapped at the width; each line feed adds an empty line.
    static double heightForString(const QString &text, const QFont &font, double width);

    // The window's height before the description is fitted.
    VLToolTipController(VLDocument &document, double baseWindowHeight);
    ~VLToolTipController() override;

    VLHUDToolTipWindow *window() const { return m_window; }
    QLabel *listNameField() const { return m_nameField; }
    QLabel *listDescriptionView() const { return m_descriptionView; }
    QString iconName() const { return m_iconName; }
    double baseListDescriptionViewHeight() const { return m_baseDescriptionHeight; }
    QTimer *fadeInTimer() const { return m_fadeInTimer; }
    QTimer *fadeOutTimer() const { return m_fadeOutTimer; }
    // Whether the bubble is up, also while it fades out.
    bool isVisible() const;

    std::optional<qreal> baseWindowHeight() override { return m_baseWindowHeight; }
    std::optional<QImage> iconImage() override { return m_iconImage; }

    // Fills the bubble for a list, or for the library with none, and fits its height.
    void handleList(const VLList *list);
    void updateWindowSize();
    // Shows the bubble, fading it in from transparent.
    void showWindow();
    void fadeInWindow();
    // Fades the bubble out and then hides it; a transparent bubble is hidden at once.
    void close();
    void fadeOutWindow();

private:
    VLDocument &m_document;
    double m_baseWindowHeight;
    double m_baseDescriptionHeight = -1;
    QString m_iconName;
    QImage m_iconImage;
    VLHUDToolTipWindow *m_window;
    QLabel *m_iconView;
    QLabel *m_nameField;
    QScrollArea *m_descriptionScroll;
    QLabel *m_descriptionView;
    QTimer *m_fadeInTimer;
    QTimer *m_fadeOutTimer;
};
