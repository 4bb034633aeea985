#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class VLDocument;
class VLSheet;

// The one way sheets live while they are open on a library window. A sheet kept between openings
// is made on first use through VLSheetRegistry and kept while the window lives; a sheet made afresh
// for one opening is handed over to runOnce() and kept until its dialog has finished. Both run
// window-modal on the window.
class VLSheetHost
{
public:
    VLSheetHost(VLDocument &document, QWidget &window);
    ~VLSheetHost();

    // Whether the class is registered, so that its command can do anything.
    bool canMake(const QString &className) const;
    // The window's sheet of the class, made on first use; none when the class is not registered or
    // its sheet is not a T.
    template <typename T> T *sheet(const QString &className) { return dynamic_cast<T *>(sheetNamed(className)); }
    VLSheet *sheetNamed(const QString &className);
    // Opens the sheet's dialog window-modal with open(); the completion, when given, gets the
    // dialog's result once it finishes (1 OK, 0 Cancel). A sheet already showing is not opened twice.
    void run(VLSheet *sheet, std::function<void(int)> completion = {});
    // Runs a sheet made for this one opening as run() does, keeping it until its dialog has
    // finished reporting (the completion included); false, and the sheet gone, when its dialog
    // could not be opened.
    bool runOnce(std::unique_ptr<VLSheet> sheet, std::function<void(int)> completion = {});

private:
    VLDocument &m_document;
    QWidget &m_window;
    QHash<QString, std::shared_ptr<VLSheet>> m_sheets;
    std::vector<std::unique_ptr<VLSheet>> m_runningOnce;
};
