#pragma once

#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QTextEdit;
class VLDetailItemSource;
class VLItemChangeNotifier;
class VLPopUpButton;

// One text pane of the item detail view: a pop-up button chooses which text of the shown item the
// pane shows (description, notes, languages, lending, condition or keywords). The item comes from
// the nearest enclosing VLDetailItemSource; the text and the chooser follow its changes.
class VLTwiddleView : public QWidget
{
    Q_OBJECT

public:
    explicit VLTwiddleView(QWidget *parent = nullptr);
    ~VLTwiddleView() override;

    VLPopUpButton *popUpButton() const { return m_popUpButton; }
    QTextEdit *textView() const { return m_textView; }

    // The localised section titles, in the chooser's order.
    static QStringList sectionTitles();

    // Shows the section of the chooser's selected title, from the nearest item source; outside one
    // the pane keeps what it showed.
    void selectView();
    // The chooser's selected title.
    QString selectedViewName() const;
    // Chooses the first section that none of the given titles (those the other panes show) names;
    // when all are taken, the last.
    void handlePriorViewNames(const QStringList &priorViewNames);
    // Follows the nearest item source: the chooser is enabled only while an item is shown, and the
    // text is read again.
    void updateForNewView();
    // Stops following the item source; the owner calls it before the pane goes away. (Not close(),
    // which would hide the widget's own.)
    void stopFollowing();

private:
    struct Section
    {
        QString key;
        // The named transformer that turns the value into the pane's styled text; empty when the
        // value is one already.
        QString transformerName;
    };

    static const QMap<QString, Section> &sections();
    VLDetailItemSource *enclosingItemSource() const;
    void follow(VLDetailItemSource *source);
    void refresh();
    void applyLook();

    VLPopUpButton *m_popUpButton;
    QTextEdit *m_textView;
    VLDetailItemSource *m_source = nullptr;
    QPointer<VLItemChangeNotifier> m_notifier;
    QMetaObject::Connection m_connection;
    QString m_boundTitle;
    bool m_followsEnabled = false;
};
