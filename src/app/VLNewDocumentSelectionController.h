#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "app/VLLibraryPackageCreator.h"

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class VLInfoHeaderView;
class VLPackageSavePanel;

// The chooser of a new library: the person picks a kind (books, music, movies or comics, tagged 0
// to 3), then a name and place in a save step on the chooser; the package is created there and
// announced through libraryCreated(). Arrow keys and Tab move the choice round the four kinds.
class VLNewDocumentSelectionController : public QDialog
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *labelKey;
        QString extension;
    };
    // By tag.
    static const QList<Kind> &kinds();

    // The one chooser of the running program, made on first use.
    static VLNewDocumentSelectionController &sharedInstance();

    explicit VLNewDocumentSelectionController(QWidget *parent = nullptr);
    ~VLNewDocumentSelectionController() override;

    // The package extension of the kind last confirmed.
    QString extension() const { return m_extension; }
    // The tag of the chosen kind; -1 when none is chosen.
    int selectedTag() const;
    QButtonGroup *documentTypeMatrix() const { return m_documentTypeMatrix; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *okButton() const { return m_okButton; }
    VLInfoHeaderView *headerView() const { return m_headerView; }

    void setSavePanel(std::unique_ptr<VLPackageSavePanel> panel);
    void setPackageCreator(const VLLibraryPackageCreator &creator) { m_creator = creator; }
    // Tells whether the program has the library at a path open; such a library is not replaced.
    void setOpenLibraryTest(std::function<bool(const QString &path)> isOpen) { m_isLibraryOpen = std::move(isOpen); }

    // Chooses books. Each run starts there.
    void clear();
    // Cleared, shown application-modal and in front; returns at once.
    void run();
    void cancel();
    // Asks where the library of the chosen kind goes, then creates it.
    void ok();

    void reject() override;

Q_SIGNALS:
    // A new library package is complete at the path; the chooser has closed.
    void libraryCreated(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(int row);
    // Answers whether the key moved the choice.
    bool moveSelection(int key);
    void savePathChosen(const QString &path);
    void askToReplace(const QString &path);
    void createPackage(const QString &path, bool replace);
    void showFailure(const QString &reason);

    QButtonGroup *m_documentTypeMatrix = nullptr;
    QList<QRadioButton *> m_documentTypeFields;
    VLInfoHeaderView *m_headerView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QString m_extension;
    std::unique_ptr<VLPackageSavePanel> m_savePanel;
    VLLibraryPackageCreator m_creator;
    std::function<bool(const QString &path)> m_isLibraryOpen;
};
