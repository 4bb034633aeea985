#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "window/VLSingleItemDetailView.h"

class VLItem;
class QWidget;

// The library window's detail pane for one kind of item: it makes the kind's detail view and hands
// it the item to show. Until a view is current, showing, clearing and refreshing do nothing.
class VLDocumentDetailController : public QObject
{
    Q_OBJECT

public:
    // The strings table of the pane's labels and sections.
    static const QString stringsTable;

    // The detail view of the kind ("Book", "Album", "Movie" or "Comic"); a kind without a view of its
    // own gets none.
    explicit VLDocumentDetailController(const QString &itemType, QObject *parent = nullptr);
    ~VLDocumentDetailController() override;

    QColor textColor() const { return m_textColor; }
    VLSingleItemDetailView *singleItemDetailViewVertical() const { return m_singleItemDetailViewVertical; }
    VLSingleItemDetailView *currentDetailView() const { return m_currentDetailView; }
    void setCurrentDetailView(VLSingleItemDetailView *view) { m_currentDetailView = view; }

    // The kind's labelled fields, top to bottom; none for an unknown kind.
    static QList<VLSingleItemDetailView::Field> fieldsForItemType(const QString &itemType);
    // A key of two or more characters that begins with "_" answers the rest of the key from the
    // pane's strings table, so labels are named "_Title" and the like; any other key answers nothing.
    static std::optional<QString> valueForUndefinedKey(const QString &key);

    void handleItem(VLItem *item);
    void clear();
    // Shows the same item again, so every field and section reads it afresh.
    void refresh();
    void close();

private:
    QColor m_textColor;
    QPointer<VLSingleItemDetailView> m_singleItemDetailViewVertical;
    QPointer<VLSingleItemDetailView> m_currentDetailView;
};
