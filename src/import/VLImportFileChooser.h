#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

// How the delimited-text import asks the user for a file: an open panel on the sheet, one file,
// starting in the home folder, offering delimited text (".csv", ".tsv", ".txt", ".text") and any
// file. The answer comes later, once the user has chosen; a cancelled panel gives no answer at all,
// so that it changes nothing. Tests put a chooser of their own in its place.
class VLImportFileChooser
{
public:
    virtual ~VLImportFileChooser() = default;

    virtual void chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen) = 0;
    // A folder in the same way (a catalogue copied from elsewhere); a chooser that offers none
    // never answers.
    virtual void chooseFolder(QWidget *sheet, std::function<void(const QString &path)> chosen)
    {
        Q_UNUSED(sheet);
        Q_UNUSED(chosen);
    }

    // What the import sheets ask with: the program's open panel unless a test set a factory of its
    // own; an empty factory restores the open panel.
    using Factory = std::function<std::unique_ptr<VLImportFileChooser>()>;
    static void setFactory(Factory factory);
    static std::unique_ptr<VLImportFileChooser> make();

    // The panel's filters, the delimited-text files first.
    static QStringList nameFilters();
};

// The chooser the program uses: a window-modal file dialog on the sheet.
class VLImportOpenPanel : public VLImportFileChooser
{
public:
    void chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen) override;
    void chooseFolder(QWidget *sheet, std::function<void(const QString &path)> chosen) override;
};
