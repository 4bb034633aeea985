#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "widgets/VLButtonMatrixDelegate.h"

class QAbstractButton;
class QMenu;
class QScrollArea;
class QWidget;
class VLButtonMatrix;
class VLLibraryWindowContext;
class VLManagedObjectContext;
class VLSmartList;
class VLTagCloudView;

// The tag view's cloud: a matrix of the attributes the library filters by (its tag types), and for
// the chosen one every distinct value among the items of the sidebar's list, larger the more items
// carry it. The values turned on filter the window's browse items: items with any of them, or, for
// an attribute of several values per item with "and" chosen, items with all of them.
//
// The filter is a smart list of one "is" rule per chosen value, kept in a context of its own that
// has no store, so it is never saved. The cloud does not watch the items: it shows the values as
// they were at the last rebuild (setUp, reset, selectTag, a change of type).
class VLTagController : public QObject, public VLButtonMatrixDelegate
{
    Q_OBJECT

public:
    // The size of a value: its item count, its size class (1 to 8) and its font size in points.
    struct SizeRecord
    {
        qint64 rawCount = 0;
        int fontCount = 0;
        double fontSize = 0;
    };

    // The matrix of tag types: three rows, filled column by column.
    static constexpr int tagMatrixRows = 3;
    static constexpr int tagMatrixColumns = 7;

    // Builds the panel under the parent; the window's document gives the values.
    VLTagController(VLLibraryWindowContext &window, QWidget *parent);
    ~VLTagController() override;

    QWidget *view() const { return m_view; }
    VLButtonMatrix *tagMatrix() const { return m_tagMatrix; }
    QScrollArea *scrollView() const { return m_scrollView; }
    VLTagCloudView *mainView() const { return m_mainView; }
    QAbstractButton *andButton() const { return m_andButton; }
    QAbstractButton *orButton() const { return m_orButton; }
    QMenu *contextMenu() const { return m_menu; }
    QString selectedTag() const { return m_selectedTag; }
    const QStringList &tagArray() const { return m_tagArray; }
    // Value title -> its size, for the values of the chosen type.
    const QHash<QString, SizeRecord> &tagDictionary() const { return m_tagDictionary; }
    // Rule key ("<type>_<value>") -> the rule of a chosen value.
    const QMap<QString, QVariantMap> &qualifierDictionary() const { return m_qualifierDictionary; }
    VLSmartList *smartList() const { return m_smartList; }
    // The keyboard's way out of the matrix (Tab, Ctrl with an arrow key, Left in the first column);
    // nothing takes the keys until it is set.
    void setKeyboardHandOff(VLButtonMatrixDelegate *handOff) { m_keyboardHandOff = handOff; }

    // Puts the titles into the matrix column by column, top to bottom, rounding the corners of the
    // block they make; the places left over stay empty. Titles beyond its places are not shown.
    static void fillTagMatrix(VLButtonMatrix &matrix, const QStringList &titles);

    // Offers the tag types, chooses the first and builds its values; called once, after the caches
    // are built.
    void setUp();
    // The same without the values, for a cloud not shown yet: entering the tag view resets it.
    void setUpTypes();
    // Rebuilds the values of the chosen type, forgets every chosen value and empties the filter.
    void reset();
    // Applies the chosen values to the window's browse items.
    void refresh();
    // Lays the values out again, first rebuilding them and their sizes when asked.
    void setUpButtons(bool rebuild);
    void setUpButtonsAndTagDictionary();
    // Rebuilds the values (all off), keeping the chosen ones' rules.
    void selectTag();
    // The matrix's cell was clicked (or reached with the arrow keys).
    void clickTagType(int row, int column);
    // The value's state was just turned; applies it.
    void clickTag(int index);
    // Makes "and" (or "or") the combination and refilters.
    void clickAndOrButton(QAbstractButton *sender);
    void selectAllTags();
    void selectNoTags();
    void addQualifier(const QString &tag, const QString &value, bool refresh);
    void removeQualifier(const QString &tag, const QString &value, bool refresh);
    // The titles follow the look.
    void updateButtonTextColors();

    bool tabFromView(VLButtonMatrix *matrix) override;
    bool moveInDirection(const QString &direction, VLButtonMatrix *matrix) override;
    bool arrowFromView(VLButtonMatrix *matrix, int arrowKey) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToTop();
    bool isRatingType() const;
    bool isToManyType() const;

    VLLibraryWindowContext &m_window;
    QPointer<QWidget> m_view;
    VLButtonMatrix *m_tagMatrix = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_viewport = nullptr;
    VLTagCloudView *m_mainView = nullptr;
    QAbstractButton *m_andButton = nullptr;
    QAbstractButton *m_orButton = nullptr;
    QMenu *m_menu = nullptr;
    VLButtonMatrixDelegate *m_keyboardHandOff = nullptr;

    QString m_selectedTag;
    QStringList m_tagArray;
    QHash<QString, SizeRecord> m_tagDictionary;
    QMap<QString, QVariantMap> m_qualifierDictionary;
    std::unique_ptr<VLManagedObjectContext> m_localContext;
    VLSmartList *m_smartList = nullptr;
};
