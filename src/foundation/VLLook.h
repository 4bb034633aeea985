#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Posted (no object, no details) when the current look changes.
inline constexpr char VLLookChangedNotification[] = "VLLookChanged";

// A named set of colours for the item detail pane and the texts drawn on it. The looks come from the
// resource "looks.plist"; "light" is current while the application's palette is light, "dark"
// otherwise.
class VLLook
{
public:
    VLLook() = default;

    // A look from one entry of the looks resource: texts under "key", "title" and the five colour
    // names.
    explicit VLLook(const QVariantMap &entry);

    // The current look; nullptr when the resource has no look for the present palette.
    static std::shared_ptr<VLLook> defaultLook();

    // Chooses the look for the present palette again; when that look exists and is not the current
    // one it becomes current and "VLLookChanged" is posted. Palette changes of the application call
    // it, and so may anything else that notices one.
    static void updateDefaultLook();

    // Replaces all looks by those of a property list (an array of look entries), then chooses the
    // current one without posting. The program loads the resource by itself on first use.
    static void loadLooks(const QVariant &propertyList);

    // The colour of a text "red:green:blue:alpha" (red, green and blue from 0 to 255, alpha from 0
    // to 1, each limited to its range); opaque black for anything else.
    static QColor colorFromString(const QString &text);

    QString key() const { return m_key; }
    QString title() const { return m_title; }
    QColor detailBackgroundColor1() const { return m_detailBackgroundColor1; }
    QColor detailBackgroundColor2() const { return m_detailBackgroundColor2; }
    QColor labelActiveColor() const { return m_labelActiveColor; }
    QColor labelPassiveColor() const { return m_labelPassiveColor; }
    QColor textColor() const { return m_textColor; }

    // The mean of the red, green and blue components of both background colours, from 0 to 1.
    double backgroundGrayLevel() const;
    bool isDark() const;

    void setKey(const QString &key) { m_key = key; }
    void setTitle(const QString &title) { m_title = title; }
    void setDetailBackgroundColor1(const QColor &color) { m_detailBackgroundColor1 = color; }
    void setDetailBackgroundColor2(const QColor &color) { m_detailBackgroundColor2 = color; }
    void setLabelActiveColor(const QColor &color) { m_labelActiveColor = color; }
    void setLabelPassiveColor(const QColor &color) { m_labelPassiveColor = color; }
    void setTextColor(const QColor &color) { m_textColor = color; }

private:
    QString m_key;
    QString m_title;
    QColor m_detailBackgroundColor1;
    QColor m_detailBackgroundColor2;
    QColor m_labelActiveColor;
    QColor m_labelPassiveColor;
    QColor m_textColor;
};
