// The label is marked as a template only for the save: its kind, name and path are put back on every path, and
// a refused or failed save keeps the dialog open.
#include "app/dialogs/SaveTemplateLabelDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/TukComboBox.h"
#include "app/dialogs/TemplateLabelIcons.h"
#include "core/files/FileManager.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/TUKTemplateList.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// Asks for a template name and an icon and saves the current label under them. show() fills the
// name list and the icon strip and starts with an empty name, so OK is disabled until something is
// typed or picked. Typing runs through templateDidChange(), which keeps the last accepted text in
// oldString to fall back on. ok() checks the limit and the name, then saveTemplate() changes the
// shared label, saves it and restores it; the dialog is closed with OK only when that reports
// success.
QString settingFolder()
{
    std::string path;
    return FileManager::getAppSettingDirectory(path) ? QString::fromStdString(path) : QString();
}

// A core string to hold while the label is marked: null stays null.
QByteArray held(const char* text)
{
    return text != nullptr ? QByteArray(text) : QByteArray();
}

// Undoes held(): data() of an empty QByteArray is not null, so the caller has to say whether the
// core string was null to begin with.
char* pointer(QByteArray& bytes, bool wasNull)
{
    return wasNull ? nullptr : bytes.data();
}

} // namespace

SaveTemplateLabelDLG::SaveTemplateLabelDLG()
{
    buildUi();
    awakeFromNib();
}

void SaveTemplateLabelDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("SaveTemplateLabelDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* grid = new QGridLayout;
    mTemplateTitle = new QLabel(sWindow);
    mTemplateTitle->setObjectName(QStringLiteral("templateTitle"));
    mTemplateComboBox = new TukTemplateNameComboBox(sWindow);
    mTemplateComboBox->setObjectName(QStringLiteral("templateComboBox"));
    mTemplateComboBox->setMinimumWidth(300);
    mIconTitle = new QLabel(sWindow);
    mIconTitle->setObjectName(QStringLiteral("iconTitle"));
    mIconMatrix = new TemplateLabelMatrix(sWindow);
    mIconMatrix->setObjectName(QStringLiteral("iconMatrix"));
    grid->addWidget(mTemplateTitle, 0, 0);
    grid->addWidget(mTemplateComboBox, 0, 1);
    grid->addWidget(mIconTitle, 1, 0, Qt::AlignTop);
    grid->addWidget(mIconMatrix, 1, 1);
    column->addLayout(grid);
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    connect(mTemplateComboBox->lineEdit(), &QLineEdit::textChanged, this, &SaveTemplateLabelDLG::templateDidChange);
    // Picking a list entry is checked here as well, apart from the check that follows a change of
    // the text.
    connect(mTemplateComboBox, &QComboBox::activated, this, &SaveTemplateLabelDLG::enableDisable);
}

bool SaveTemplateLabelDLG::show()
{
    mSelOK = false;
    setControlString();
    initControls();
    // Comes after initControls(), which empties the name that this check looks at.
    enableDisable();
    setupWindow();
    runWindow();
    return mSelOK;
}

void SaveTemplateLabelDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_SAVETEMPLATELABEL"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTemplateTitle->setText(TukLocalizedString("STR_TEMPLATELABEL_TITLE"));
    mIconTitle->setText(TukLocalizedString("STR_ICON_TITLE"));
}

void SaveTemplateLabelDLG::initControls()
{
    makeTemplateLabelComboBox();
    mImageArray = TemplateLabelIcons::iconNames();
    // The names must be in mImageArray before this call, which makes one cell for each of them.
    makeTemplateIconMatrix();
}

void SaveTemplateLabelDLG::makeTemplateLabelComboBox()
{
    mTemplateComboBox->clear();
    if (mSettingManage == nullptr)
        return;
    // Brought up to date before it is read; ok() later counts the same list against the limit.
    mSettingManage->updateTemplateLabelList();
    if (std::vector<TUKTemplateList>* list = mSettingManage->getTemplateLabelListRef())
        for (TUKTemplateList& entry : *list)
            mTemplateComboBox->addItem(QString::fromUtf8(entry.getTemplateName()));
    // A combo box selects the first item added to it, so the selection and its text are removed
    // again to open with no name.
    mTemplateComboBox->setCurrentIndex(-1);
    mTemplateComboBox->setEditText(QString());
    oldString.clear();
}

// Cells are added in the order of mImageArray, so a row number is also an index into it; ok()
// relies on that.
void SaveTemplateLabelDLG::makeTemplateIconMatrix()
{
    mIconMatrix->clear();
    for (const QString& name : mImageArray) {
        auto* cell = new QListWidgetItem(mIconMatrix);
        cell->setData(Qt::DecorationRole, TemplateLabelIcons::iconImage(name));
        cell->setData(Qt::UserRole, name);
        cell->setToolTip(name);
    }
    // Starts with a selected icon, so a user who never touches the strip still saves with the
    // first one.
    mIconMatrix->setCurrentRow(0);
}

// Accepts or corrects each change of the name. The length is tested before line breaks are cut, so
// a paste that is too long is refused whole, even if its first line would have fitted.
void SaveTemplateLabelDLG::templateDidChange()
{
    QLineEdit* field = mTemplateComboBox->lineEdit();
    QString text = field->text();
    // Suppose a limit of 32, 30 characters held and 5 pasted at position 10: the text has 35
    // characters with the caret at 15, and 30 + 15 - 35 puts it back to 10. The result is kept
    // from going below 0 for the case that more text follows the caret than oldString holds.
    if (text.size() > TukTemplateNameComboBox::kMaxLength) {
        // Too long: the text goes back, the caret back by what was added.
        const int caret = static_cast<int>(oldString.size() + field->cursorPosition() - text.size());
        // Without the blocker setText() would emit textChanged and enter this method again.
        const QSignalBlocker quiet(field);
        field->setText(oldString);
        field->setCursorPosition(std::max(0, caret));
        enableDisable();
        return;
    }
    // Only the first line is kept: "ab", a line break and "cd" become "ab". A text that starts
    // with a break becomes empty and disables OK.
    const qsizetype lineBreak = text.indexOf(QRegularExpression(QStringLiteral("[\r\n\u2028\u2029]")));
    if (lineBreak >= 0) {
        text.truncate(lineBreak);
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    oldString = text;
    enableDisable();
}

void SaveTemplateLabelDLG::enableDisable()
{
    okButton->setEnabled(!mTemplateComboBox->currentText().isEmpty());
}

void SaveTemplateLabelDLG::ok()
{
    mSelOK = false;
    const int column = mIconMatrix->currentRow();
    // Row 3 gives temp005, as the names start at temp002. With no current row the first icon is
    // taken.
    const QString icon = mImageArray.value(column >= 0 ? column : 0);
    const std::vector<TUKTemplateList>* list =
        mSettingManage != nullptr ? mSettingManage->getTemplateLabelListRef() : nullptr;
    // 98 templates still pass; from 99 on the save is refused and the dialog stays open.
    if (list != nullptr && list->size() >= static_cast<std::size_t>(kMaxTemplates)) {
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_MAXLABELTEMPLATE", 0);
        return;
    }
    const QString name = mTemplateComboBox->currentText();
    if (name.isEmpty())
        return;
    if (!saveTemplate(name, icon + QStringLiteral(".png")))
        return;
    // The confirmation is shown only while the label manager reports a database connection; the
    // save itself does not depend on it.
    if (mUILabelManage != nullptr && mUILabelManage->checkDatabaseConnect())
        TukUIAlert::showAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_TEMPLATELABEL_SAVE", 0);
    SubDialogBase::ok();
}

bool SaveTemplateLabelDLG::saveTemplate(const QString& name, const QString& iconFile)
{
    Label* label = mLabelManage != nullptr ? mLabelManage->getLabelRef() : nullptr;
    if (label == nullptr)
        return false;
    // Made under the link rule; a folder that cannot be made fails the save below, which names it.
    const QString folder = settingFolder();
    if (!folder.isEmpty())
        (void)FileManager::makeFolder(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Template"))).constData(), true);

    // The old kind, name and path are taken before the first setter runs. Name and path are copied
    // into buffers of their own, so putting them back does not depend on the label's storage.
    const LABELTYPE kind = label->getLabelType();
    const bool nameNull = label->getLabelName() == nullptr;
    const bool pathNull = label->getLabelFilePath() == nullptr;
    QByteArray oldName = held(label->getLabelName());
    QByteArray oldPath = held(label->getLabelFilePath());
    QByteArray utf8 = name.toUtf8();
    QByteArray icon = iconFile.toUtf8();
    char* text = utf8.data();
    // From here to the restoring lines below there must be no return, or the user's open label
    // would stay marked as a template.
    label->setLabelType(LABELTYPE_TEMPLATE);
    label->setTemplateName(text);
    text = icon.data();
    label->setTemplateImagePath(text);

    bool saved = false;
    std::string existing;
    char* asked = utf8.data();
    bool go = true;
    // A name already in use needs the answer 1 to go on. Any other answer skips the save, and the
    // false result leaves the dialog open for another name.
    if (TUKTemplateList::templateNameExists(asked, HUXFILETYPE_LABEL_TEMPLATE, &existing) == TUK_ERR_EXISTS) {
        const QByteArray question = mNSBundle->localizedString(QStringLiteral("MESS_OVERWRITE")).arg(name).toUtf8();
        go = TukUIAlert::showInfoAlertFromKey2(mNSBundle, "MESS_CHECK", question.constData(), 1) == 1;
    }
    if (go) {
        std::string path;
        char* templateName = utf8.data();
        if (mLabelManage->saveTemplateLabel(templateName, &path) != TUK_OK) {
            TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILESAVE",
                QString::fromStdString(path), FileFailureText::forWrite(mLabelManage->lastSaveReason()));
        } else {
            // Entered only after the file is written, so a failed save leaves the recent formats
            // alone.
            TemplateLabelIcons::putRecentFormat(name, QString::fromStdString(path), iconFile);
            saved = true;
        }
    }
    // Reached after a save, a failure and a refused overwrite alike.
    label->setLabelType(kind);
    char* restoredName = pointer(oldName, nameNull);
    label->setLabelName(restoredName);
    char* restoredPath = pointer(oldPath, pathNull);
    label->setLabelFilePath(restoredPath);
    return saved;
}
