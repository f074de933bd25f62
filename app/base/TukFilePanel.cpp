// Panels are non-native QFileDialogs, so the open-panel filter and the check box can sit inside them.
#include "app/base/TukFilePanel.h"

#include "app/base/TukOpenPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

namespace {

TukFilePanel::Responder& panelResponder()
{
    static TukFilePanel::Responder r;
    return r;
}

// Qt matches several names typed into the name field ("a.vq" "b.vq") against the list's rows, but compares rows
// of the list's proxy (the type filter) with rows of the file model: they never match, so every key turns the
// rows chosen so far off again, and the panel answered whichever names the last key left chosen. Here the rows
// follow the names typed, and OK takes the names as typed, in their order.
// Only names the user typed: rows clicked fill the field with their names, quoted when there are several, and a
// name that holds a quote itself would be split there. Those rows stay the answer.
// A name typed with a quote in it is one name where the panel asks for one (oneName below).
class TypedNamesPanel : public QFileDialog {
public:
    TypedNamesPanel()
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        // After the dialog's own handling of the change, which this corrects. The dialog writes the chosen rows'
        // names into the field only while the field has no focus.
        if (QLineEdit* name = nameField()) {
            connect(name, &QLineEdit::textChanged, this, [this, name] {
                typed_ = name->hasFocus();
                if (typed_)
                    chooseTypedRows();
                else
                    keepChosenRows();
                enableForOneName();
            });
            connect(name, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        }
    }

    // The name a save panel proposes is read as if typed: the dialog would choose the rows of its quoted parts.
    void proposeName(const QString& name)
    {
        selectFile(name);
        chooseTypedRows();
        enableForOneName();
    }

    // What OK chose: the one name read from the field, or the dialog's own answer.
    QStringList chosenFiles() const { return chosen_.isEmpty() ? selectedFiles() : chosen_; }

    void accept() override
    {
        // A save panel writes the name its field shows, computed once for the question and the write. The dialog
        // took the rows chosen in the list instead, which may name another file than the field shows: it asked
        // about replacing that file and replaced it.
        if (acceptMode() == QFileDialog::AcceptSave) {
            if (const QString shown = shownName(); !shown.isEmpty())
                acceptOne(shown);
            return;
        }
        if (const QString one = oneName(); !one.isEmpty()) {
            acceptOne(one);
            return;
        }
        // Without chosen rows the dialog reads the names from the field, and says so when one is not there.
        if (QListView* list = fileList(); list != nullptr && severalTyped())
            list->selectionModel()->clearSelection();
        // A link that leads nowhere (a loop, or a file gone) is no "file not found" to the dialog's check: the
        // reader that opens it tells which, as it does for a name given on the command line.
        if (choosesExisting() && brokenLinkChosen()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QLineEdit* nameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QListView* fileList() const { return findChild<QListView*>(QStringLiteral("listView")); }

    QPushButton* acceptButton() const
    {
        const auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (buttons == nullptr)
            return nullptr;
        return buttons->button(
            acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    }

    // The dialog reads a name holding a quote as a list of quoted names and keeps only what lies between quotes:
    // `say "hi".vq` became hi.vq, `one " quote` became " quote". A save panel asks for one name, so its text is that
    // name as it stands; an open panel's text is one name when it names something as it stands, a list otherwise.
    // Empty where the dialog's own reading holds: a name without quotes, a list, or other rows chosen in the list.
    QString oneName(bool heedRows = true) const
    {
        const QLineEdit* name = nameField();
        if (name == nullptr || !name->text().contains(u'"'))
            return QString();
        QString path = typedPath(name->text());
        const QFileInfo info(path);
        if (acceptMode() == QFileDialog::AcceptSave) {
            const QString suffix = QStringLiteral(".") + defaultSuffix();
            if (suffix.size() > 1 && !path.endsWith(suffix) && !info.isDir())
                path += suffix;
        } else if (!info.exists() && !info.isSymLink()) {
            return QString();
        }
        const QStringList rows = heedRows ? chosenRows() : QStringList();
        if (!rows.isEmpty() && rows != QStringList{QDir::cleanPath(path)})
            return QString();
        return path;
    }

    // A name as the dialog reads one without quotes: in the panel's folder unless absolute, "~" for the home
    // folder unless the folder holds a file of that name.
    QString typedPath(const QString& text) const
    {
        const QDir folder = directory();
        QString name = text;
        if (!QFileInfo::exists(folder.absoluteFilePath(text))
            && (text == QStringLiteral("~") || text.startsWith(QStringLiteral("~/"))))
            name = QDir::homePath() + text.mid(1);
        return folder.absoluteFilePath(name);
    }

    // The path a save panel's field names, with the required extension added unless it names a folder. The
    // dialog added it only to a name without any extension, and asked about the name as it stood: `report.v1` was
    // asked about while report.v1.vq, which the save writes, was replaced unasked. Empty for an empty field.
    QString shownName() const
    {
        const QLineEdit* name = nameField();
        if (name == nullptr || name->text().isEmpty())
            return QString();
        QString path = typedPath(name->text());
        const QString suffix = QStringLiteral(".") + defaultSuffix();
        if (suffix.size() > 1 && !path.endsWith(suffix) && !QFileInfo(path).isDir())
            path += suffix;
        return path;
    }

    QStringList chosenRows() const
    {
        QStringList paths;
        const QListView* list = fileList();
        if (list == nullptr || list->selectionModel() == nullptr)
            return paths;
        for (const QModelIndex& row : list->selectionModel()->selectedRows())
            paths << row.data(QFileSystemModel::FilePathRole).toString();
        return paths;
    }

    // After the dialog's own check, which judged the name by its quoted parts.
    void enableForOneName()
    {
        if (QPushButton* ok = acceptButton(); ok != nullptr && !oneName().isEmpty())
            ok->setEnabled(true);
    }

    // The dialog's own steps for one name: a folder is entered (or is the answer where a folder is asked for),
    // a file already there is replaced only when the user says so.
    void acceptOne(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isDir()) {
            if (fileMode() == QFileDialog::Directory) {
                chosen_ = QStringList{path};
                QDialog::accept();
                return;
            }
            setDirectory(info.absoluteFilePath());
            if (acceptMode() == QFileDialog::AcceptOpen)
                nameField()->clear();
            return;
        }
        if (fileMode() == QFileDialog::Directory)
            return;
        if (acceptMode() == QFileDialog::AcceptSave && info.exists() && !testOption(QFileDialog::DontConfirmOverwrite)
            && QMessageBox::warning(this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes) {
            // Back to the name, as before the question, so that what is typed next replaces it. The panel takes
            // the keyboard back itself: the closed question need not hand it back to the panel.
            activateWindow();
            if (QLineEdit* name = nameField()) {
                name->setFocus(Qt::OtherFocusReason);
                name->selectAll();
            }
            return;
        }
        chosen_ = QStringList{path};
        QDialog::accept();
    }

    bool choosesExisting() const
    {
        return fileMode() == QFileDialog::ExistingFile || fileMode() == QFileDialog::ExistingFiles;
    }

    // Each chosen name is a file or a link, and one of them is a link that resolves to no file.
    bool brokenLinkChosen() const
    {
        const QStringList files = selectedFiles();
        bool broken = false;
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (info.exists())
                continue;
            if (!info.isSymLink())
                return false;
            broken = true;
        }
        return broken;
    }

    bool severalTyped() const
    {
        const QLineEdit* name = nameField();
        return typed_ && fileMode() == QFileDialog::ExistingFiles && name != nullptr && name->text().contains(u'"');
    }

    // The quoted names of the field, as paths in the panel's folder.
    QStringList typedPaths() const
    {
        QStringList paths;
        const QStringList parts = nameField()->text().split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            if (!parts.at(i).isEmpty())
                paths << QDir::cleanPath(directory().absoluteFilePath(parts.at(i)));
        return paths;
    }

    void chooseTypedRows()
    {
        QListView* list = fileList();
        if (list == nullptr || list->model() == nullptr || list->selectionModel() == nullptr)
            return;
        QStringList paths;
        // Rows the dialog chose for the quoted parts of one name give way to that name's row.
        if (const QString one = oneName(false); !one.isEmpty())
            paths << QDir::cleanPath(one);
        else if (severalTyped())
            paths = typedPaths();
        else
            return;
        QItemSelection rows;
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list->rootIndex());
            if (paths.contains(index.data(QFileSystemModel::FilePathRole).toString()))
                rows.select(index, index);
        }
        list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The dialog matches the names it wrote for several rows against the folder as if typed, and reads the empty
    // name between two quotes of names that hold quotes as the folder itself, which OK would then open.
    void keepChosenRows()
    {
        QListView* list = fileList();
        if (list == nullptr || list->selectionModel() == nullptr)
            return;
        if (const QModelIndex folder = list->rootIndex(); list->selectionModel()->isSelected(folder))
            list->selectionModel()->select(folder, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }

    bool typed_ = false;
    QStringList chosen_;
};

TukPanelAnswer ask(const TukPanelRequest& request)
{
    if (panelResponder())
        return panelResponder()(request);

    TypedNamesPanel panel;
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setWindowTitle(request.title);
    panel.setDirectory(request.directory);
    QCheckBox* accessory = nullptr;
    if (request.kind == TukPanelRequest::Save) {
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setFileMode(QFileDialog::AnyFile);
        if (!request.fileTypes.isEmpty()) {
            panel.setDefaultSuffix(request.fileTypes.first());
            panel.setNameFilter(QStringLiteral("*.%1").arg(request.fileTypes.first()));
        }
        if (!request.proposedName.isEmpty())
            panel.proposeName(request.proposedName);
    } else {
        panel.setAcceptMode(QFileDialog::AcceptOpen);
        panel.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (request.choosesDirectories) {
            panel.setFileMode(QFileDialog::Directory);
            panel.setOption(QFileDialog::ShowDirsOnly, true);
        }
        if (!request.fileTypes.isEmpty()) {
            TukOpenPanel::fileTypeAccessory(&panel, request.fileTypes);
            panel.setNameFilter(TukFilePanel::openFilter(request));
        }
        if (!request.accessoryTitle.isEmpty()) {
            accessory = new QCheckBox(request.accessoryTitle, &panel);
            const QFontMetrics metrics(accessory->font());
            accessory->setFixedSize(metrics.horizontalAdvance(request.accessoryTitle) + 50, metrics.height());
            if (panel.layout() != nullptr)
                panel.layout()->addWidget(accessory);
        }
    }
    TukPanelAnswer answer;
    answer.result = panel.exec() == QDialog::Accepted ? 1 : 0;
    if (answer.result == 1)
        answer.paths = panel.chosenFiles();
    answer.accessoryChecked = accessory != nullptr && accessory->isChecked();
    return answer;
}

} // namespace

QString TukFilePanel::openFilter(const TukPanelRequest& request)
{
    if (request.fileTypes.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& type : request.fileTypes)
        patterns << QStringLiteral("*.") + type;
    const QString list = patterns.join(u' ');
    return request.fileTypeName.isEmpty() ? list : QStringLiteral("%1 (%2)").arg(request.fileTypeName, list);
}

void TukFilePanel::setResponder(Responder r)
{
    panelResponder() = std::move(r);
}

TukPanelAnswer TukFilePanel::run(const TukPanelRequest& request)
{
    TukPanelAnswer answer = ask(request);
    if (request.kind == TukPanelRequest::Save && !request.fileTypes.isEmpty()) {
        const QString suffix = QStringLiteral(".") + request.fileTypes.first();
        for (QString& path : answer.paths)
            if (!path.isEmpty() && !path.endsWith(suffix))
                path += suffix;
    }
    return answer;
}
