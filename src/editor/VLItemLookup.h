#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QLabel;
class VLDocument;
class VLFetchGridView;
class VLFetchGridViewDelegate;
class VLFetchSession;
class VLProgressIndicator;

// The item editor's online look-up of one item: its code dictionary goes through a fetch session
// over the library's active sites, and the sheet's fetch grid, progress bar and status line show how
// it goes. The grid gets a column per site and a row per attribute the kind's sites can fill; the
// bar runs from 1 to the number of sites plus 1, moving on by each site type's sites as its result
// comes; the status line follows the sites' statuses until the last site type has answered. Each
// result is handed to the owner as it comes; the end clears the status line and sets the bar back
// to 0. Main thread only.
class VLItemLookup : public QObject
{
    Q_OBJECT

public:
    // The document and the widgets must outlive the look-up.
    VLItemLookup(VLDocument &document, VLFetchGridView *grid, VLProgressIndicator *bar, QLabel *status,
        VLFetchGridViewDelegate *gridDelegate, QObject *parent = nullptr);
    ~VLItemLookup() override;

    bool isRunning() const;

    // Looks the codes up and answers whether it started. A start is refused, and nothing changes
    // but the bar going back to 0, while a look-up runs, when no code is given, or when the library
    // has no active site: the status line then says so.
    bool start(const QVariantMap &codeDictionary);
    // Stops the look-up: no result arrives after it, and the grid marks what was not found. What
    // arrived stays with the owner.
    void cancel();

Q_SIGNALS:
    // One site type's result: the done notification's user information, its "itemDict" holding the
    // attributes found and the site's "order".
    void resultArrived(const QVariantMap &userInfo);
    // The last site type has answered; not sent after cancel().
    void finished();

private:
    void showStatus(const QString &rowKey);
    void advanceBar(const QVariantMap &userInfo);
    void end();
    void setBar(double value);

    QPointer<VLDocument> m_document;
    VLFetchGridView *m_grid;
    VLProgressIndicator *m_bar;
    QLabel *m_status;
    VLFetchGridViewDelegate *m_gridDelegate;
    VLFetchSession *m_session;
};
