// The document commands of the main window: new, open (with printing of the chosen files), save, save as,
// templates, label properties and printing; each asks the save questions first and posts the refresh
// notifications after.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class DocumentCommands {
public:
    static DocumentCommands& shared();

    // Modal dialogs of other parts, each answering 1 for OK; a dialog not set answers 0 (cancel).
    std::function<int()> newLabelDialog;
    std::function<int()> applyTemplateDialog;
    std::function<int()> labelPropertyDialog;
    std::function<int(const QStringList& files)> printDialog;
    // Preparation steps and neighbours; each does nothing while not set.
    std::function<void()> endCellEditing;
    std::function<void()> endTextEditing;
    std::function<void()> updateNavigationView;
    // The canvas's selected identifiers, posted with "ObjectSelectionNotification".
    std::function<QVariant()> selectedObjectUUID;

    void requestNewLabel();
    void requestOpenLabel();
    // A document handed over by the desktop or a later start: the Open command without its panel (the save
    // questions, then the open). True when the label was opened.
    bool openLabelDocument(const QString& path);
    // A label file by its name: the path ends in "vq" in any case, so "Shop.VQ" is one and "people.vqdb" is not.
    static bool isLabelFilePath(const QString& path);
    // The alert every document gets that is refused or cannot be opened.
    static void refuseDocument(const QString& path = QString());
    // True when the label was opened.
    bool openLabelFromPath(const QString& path);
    int labelSave();
    int labelSaveAs();
    int showUseTemplateDialog();
    int showLabelPropertyDialog();
    // Empty files: print the current label; otherwise print each file.
    int showPrintDialog(const QStringList& files);
    // Commits a record cell and the in-place text being edited, as every command on the document does first.
    void endEditing();

private:
    // The Open command's steps once the file is chosen: the database question, then the open.
    bool openChosenLabel(const QString& path);
};
