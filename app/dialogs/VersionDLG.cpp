// The program's icon beside the version text; the short version is "CFBundleShortVersionString" of Info.txt.
#include "app/dialogs/VersionDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a box with the program icon, a line of text and an OK button, and puts the version number
// into that text each time show() runs setControlString.
VersionDLG::VersionDLG()
{
    // A virtual call inside a constructor runs this class's own buildUi, so a further subclass's
    // override would not be used here.
    buildUi();
    awakeFromNib();
}

void VersionDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("VersionDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(sWindow);
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setPixmap(QIcon(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/Varnetta.svg"))).pixmap(64, 64));
    mVersionText = new QLabel(sWindow);
    mVersionText->setObjectName(QStringLiteral("versionText"));
    // Keeps characters such as "<" or "&" in the version text from being read as markup.
    mVersionText->setTextFormat(Qt::PlainText);
    mVersionText->setMinimumWidth(220);
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(mVersionText, 1);
    column->addLayout(row);
    // The null pointer stands in the place of the cancel button, so no member is filled for one.
    addDialogButtonRow(sWindow, column, &okButton, nullptr);
}

void VersionDLG::setControlString()
{
    const TukBundle& bundle = TukBundle::mainBundle();
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_VERSION"));
    okButton->setText(TukLocalizedString("STR_OK"));
    // The version takes the place of the "%1" marker in the localized sentence.
    mVersionText->setText(TukLocalizedString("STR_VERSION_MESS")
                              .arg(bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))));
}

bool VersionDLG::show()
{
    mSelOK = false;
    setControlString();
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}
