// The label-template dialogs (save, apply, delete) driven offscreen inside their modal runs against the real core
// and a freshly installed settings folder.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"
#include "core/label/LabelDocSupport.h"

#include "app/base/TukBundle.h"
#include "app/base/controls/TukComboBox.h"
#include "app/dialogs/ApplyTemlpateLabelDLG.h"
#include "app/dialogs/DelTemlpateLabelDLG.h"
#include "app/dialogs/SaveTemplateLabelDLG.h"
#include "app/dialogs/TemplateLabelIcons.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <sys/stat.h>

namespace {

using dialogtest::runDialog;

// Each helper asks the singletons again instead of keeping a pointer, so a check made after a
// dialog has run sees the lists and the label as they are then.
class LabelTemplateTest : public realcore::RealCoreTest {
protected:
    // The tests count templates from none: the shipped ones go.
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // The base SetUp has to run first, because there are no shipped templates to remove until
        // the settings folder is installed.
        QDir shipped(settingFolder + "/Template");
        for (const QString& name : shipped.entryList(QDir::Files))
            shipped.remove(name);
    }

    // The list is brought up to date from the folder on every call, so files copied in or removed
    // by a test are counted. A reference into the list should not be kept across another call.
    std::vector<TUKTemplateList>& templates()
    {
        AppSettingManager::GetInstance()->updateTemplateLabelList();
        return *AppSettingManager::GetInstance()->getTemplateLabelListRef();
    }
    std::vector<RecentFormat>& recents() { return *AppSettingManager::GetInstance()->getRecentFormatRef(); }
    // An empty list gives an empty string, so a check against a name fails cleanly instead of
    // calling front() on an empty vector.
    QString firstRecent() { return recents().empty() ? QString() : QString::fromUtf8(recents().front().getFormatName()); }
    int recentsNamed(const char* name)
    {
        int n = 0;
        // An entry without a name is skipped before the comparison. QByteArray compares the
        // characters, not the pointers.
        for (const RecentFormat& r : recents())
            n += r.getFormatName() != nullptr && QByteArray(r.getFormatName()) == name;
        return n;
    }
    Label* label() { return LabelManager::GetInstance()->getLabelRef(); }

    // Sends one key press per character, as a keyboard would, so the limit on typing is met. The
    // text travels in the event; the key code stays 0.
    static void typeInto(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    // The list is ordered by seconds: what is there is made older, so the next entry is the newest.
    void ageRecents()
    {
        // All entries move back by the same 100 seconds, so their order among themselves does not
        // change.
        for (RecentFormat& r : recents())
            r.setRecentTimestamp(r.getRecentTimestamp() - 100);
    }

    // Saves the current label as a template through the dialog with the icon in column `icon`.
    void saveTemplate(const QString& name, int icon = 0)
    {
        ageRecents();
        SaveTemplateLabelDLG dialog;
        // A failed expectation here does not stop the calling test; the name in the message tells
        // which of its saves went wrong.
        EXPECT_TRUE(runDialog(dialog, [&] {
            dialog.templateComboBox()->setEditText(name);
            dialog.iconMatrix()->setCurrentRow(icon);
            dialog.ok_()->click();
        })) << name.toStdString();
    }
};

// Typed characters arrive as key events, while setEditText and insert change the text in one go.
// The two ways stop at different lengths, so each is tried by itself.
TEST_F(LabelTemplateTest, NameEditingKeepsItsLimits)
{
    SaveTemplateLabelDLG dialog;
    runDialog(dialog, [&] {
        QLineEdit* field = dialog.templateComboBox()->lineEdit();
        EXPECT_FALSE(dialog.ok_()->isEnabled()) << "no name yet";
        EXPECT_EQ(dialog.iconMatrix()->count(), 65);
        EXPECT_EQ(dialog.iconMatrix()->currentRow(), 0);
        // Of the 70 key presses the last 7 must be dropped.
        typeInto(field, QString(70, u'a'));
        EXPECT_EQ(field->text().size(), 63) << "typing stops at 63";
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        field->selectAll();
        dialog.templateComboBox()->setEditText(QString(64, u'b'));
        EXPECT_EQ(field->text().size(), 64) << "a replacement may make 64";
        field->setCursorPosition(10);
        // Two characters on top of 64 would make 66, so the old text has to come back. The insert
        // moves the caret from 10 to 12, and taking off the 2 added returns it to 10.
        field->insert(QStringLiteral("xy"));
        EXPECT_EQ(field->text(), QString(64, u'b')) << "65 leaves the text as it was";
        EXPECT_EQ(field->cursorPosition(), 10) << "the caret goes back by what was added";
        dialog.templateComboBox()->setEditText(QStringLiteral("First\nSecond"));
        EXPECT_EQ(field->text(), "First") << "a line break cuts the name";
        dialog.templateComboBox()->setEditText(QString());
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        dialog.cancel_()->click();
    });
}

TEST_F(LabelTemplateTest, SavingWritesATemplateAndARecentFormat)
{
    QByteArray ownName("My label");
    // The setter wants a writable char pointer, hence the byte array. It lives until the end of
    // the test, so the pointer stays valid whatever the label does with it.
    char* text = ownName.data();
    label()->setLabelName(text);
    const std::size_t before = templates().size();
    // Column 4 stands for temp006.png, because the icons start at temp002: 4 + 2 = 6.
    saveTemplate(QStringLiteral("Shelf"), 4);
    ASSERT_EQ(templates().size(), before + 1);
    // The reference points into the list that templates() refreshes, so it is used at once, before
    // the next call. The cast is there because the getter is called on a const reference.
    const TUKTemplateList& saved = templates().front();
    EXPECT_STREQ(const_cast<TUKTemplateList&>(saved).getTemplateImagePath(), "temp006.png");
    EXPECT_EQ(firstRecent(), "Shelf");
    EXPECT_STREQ(recents().front().getThumbnaiFileName(), "temp006.png");
    EXPECT_STREQ(recents().front().getConnectDBName(), "General");
    // Saving a template must leave the open label alone: it keeps its name, stays an ordinary
    // label and gets no file path from the template.
    EXPECT_STREQ(label()->getLabelName(), "My label") << "the label keeps its own name";
    EXPECT_EQ(label()->getLabelType(), LABELTYPE_LABEL);
    EXPECT_EQ(label()->getLabelFilePath(), nullptr);

    // The same name asks first; No keeps the dialog open, Yes writes over the template's file.
    saveTemplate(QStringLiteral("Other"));
    // With Other on top, Shelf can be first at the end only if the overwrite moved it there.
    ASSERT_EQ(firstRecent(), "Other");
    // Answers are used up in order: the first question gets 0, which is No, and the second gets 1,
    // which is Yes.
    alertAnswers = {0, 1};
    ageRecents();
    SaveTemplateLabelDLG again;
    EXPECT_TRUE(runDialog(again, [&] {
        again.templateComboBox()->setCurrentIndex(again.templateComboBox()->findText("Shelf"));
        EXPECT_TRUE(again.ok_()->isEnabled()) << "a name picked from the list";
        again.ok_()->click();
        EXPECT_TRUE(again.window()->isVisible());
        // The second click asks again and takes the Yes, so two alerts are expected below, one for
        // each click.
        again.ok_()->click();
    }));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.first().contains("Shelf")) << alerts.first().toStdString();
    // The two are Shelf and Other; the overwrite adds no third.
    EXPECT_EQ(templates().size(), before + 2);
    EXPECT_EQ(firstRecent(), "Shelf") << "overwriting puts it back at the top";
    EXPECT_EQ(recentsNamed("Shelf"), 1);
}

TEST_F(LabelTemplateTest, ALabelLinkedToADatabaseWarnsAfterSaving)
{
    // The same save without a database link comes first and must be silent, so the later warning
    // can be put down to the link.
    saveTemplate(QStringLiteral("Plain"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    labeldoc::addText(*label(), "Dear ", true, 5);
    // Confirms that the added text really linked the label; without that the missing warning would
    // say nothing about the dialog.
    ASSERT_TRUE(label()->isDBConnected());
    const std::size_t before = templates().size();
    saveTemplate(QStringLiteral("Linked"));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_TEMPLATELABEL_SAVE"});
    EXPECT_EQ(templates().size(), before + 1) << "the warning follows a saved template";
    EXPECT_EQ(firstRecent(), "Linked");
}

TEST_F(LabelTemplateTest, TheHundredthTemplateIsRefusedEvenAsAnOverwrite)
{
    saveTemplate(QStringLiteral("Base"));
    // The path is copied into a QString, so it stays good while templates() refreshes the list in
    // the loop below.
    const QString first = QString::fromUtf8(templates().front().getFilePath());
    // Base is the one template at the start, so n runs from 1 to 97 and adds 97 copies, which
    // makes 98. Using n in the file name matters because QFile::copy refuses to write over an
    // existing file.
    for (std::size_t n = templates().size(); n < 98; ++n)
        ASSERT_TRUE(QFile::copy(first, QFileInfo(first).dir().filePath(QStringLiteral("copy%1.vq").arg(n))));
    ASSERT_EQ(templates().size(), 98u);
    saveTemplate(QStringLiteral("Ninety-nine"));
    ASSERT_EQ(templates().size(), 99u) << "with 98 a 99th is saved";
    alerts.clear();
    SaveTemplateLabelDLG full;
    EXPECT_FALSE(runDialog(full, [&] {
        // Overwriting Base would leave the count at 99, yet it is refused. The limit is checked
        // before the overwrite question: the maximum message is the single alert expected below.
        full.templateComboBox()->setEditText(QStringLiteral("Base"));
        full.ok_()->click();
        EXPECT_TRUE(full.window()->isVisible());
        full.cancel_()->click();
    }));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_MAXLABELTEMPLATE"});
    EXPECT_EQ(templates().size(), 99u);
}

TEST_F(LabelTemplateTest, ApplyingOpensTheTemplateUntitled)
{
    // With no templates there is no row to choose, so OK has to stay disabled.
    ApplyTemlpateLabelDLG empty;
    runDialog(empty, [&] {
        EXPECT_EQ(empty.tableList()->rowCount(), 0);
        EXPECT_FALSE(empty.ok_()->isEnabled());
        empty.cancel_()->click();
    });

    // The label gets a name of its own so that the change to the untitled name after applying can
    // be seen.
    QByteArray ownName("Kept");
    char* text = ownName.data();
    label()->setLabelName(text);
    saveTemplate(QStringLiteral("Alpha"), 1);
    saveTemplate(QStringLiteral("Beta"), 2);
    // The two saves have put Alpha and Beta into the recent formats. Clearing them means that
    // whatever is found later came from applying.
    recents().clear();
    for (int round = 0; round < 2; ++round) {
        ageRecents();
        ApplyTemlpateLabelDLG dialog;
        EXPECT_TRUE(runDialog(dialog, [&] {
            // An ASSERT inside the steps leaves the lambda and not the test, so the checks after
            // the loop run even when it fails.
            ASSERT_EQ(dialog.tableList()->rowCount(), 2);
            // Column 1 holds the name, and column 0 carries the icon as an image under the
            // decoration role.
            EXPECT_EQ(dialog.tableList()->item(0, 1)->text(), "Alpha");
            EXPECT_FALSE(dialog.tableList()->item(0, 0)->data(Qt::DecorationRole).value<QImage>().isNull());
            // Rows alone are not enough: nothing is selected when the dialog opens, and OK waits
            // for a selection.
            EXPECT_FALSE(dialog.ok_()->isEnabled());
            dialog.tableList()->selectRow(0);
            dialog.ok_()->click();
        }));
    }
    EXPECT_EQ(firstRecent(), "Alpha");
    EXPECT_EQ(recentsNamed("Alpha"), 1) << "applied twice, listed once";
    // Alpha was saved with icon column 1, which is temp003.png (1 + 2 = 3), so the recent entry
    // takes its picture from the template.
    EXPECT_STREQ(recents().front().getThumbnaiFileName(), "temp003.png");
    EXPECT_EQ(QString::fromUtf8(label()->getLabelName()), TukLocalizedString("STR_LABEL_UNTITLE"));
    // fromUtf8 turns a null path into an empty string, so the check accepts both a null and an
    // empty path.
    EXPECT_EQ(QString::fromUtf8(label()->getLabelFilePath()), QString());

    // A template that fails to open reports it and answers NO; the recent formats stay.
    alerts.clear();
    ApplyTemlpateLabelDLG failing;
    EXPECT_FALSE(runDialog(failing, [&] {
        failing.tableList()->selectRow(1);
        // The file goes after the dialog has listed it, so row 1 can still be chosen while opening
        // it must fail. The path is read from the list before the removal takes place.
        ASSERT_TRUE(QFile::remove(QString::fromUtf8(templates()[1].getFilePath())));
        failing.ok_()->click();
    }));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"});
    EXPECT_EQ(recentsNamed("Beta"), 0);
}

// Templates that do not read are not left out without a word: a pipe, a folder and a damaged copy in a template's
// place are named with why when the list is shown, and the template that reads is listed.
TEST_F(LabelTemplateTest, TemplatesThatDoNotReadAreNamedWhenTheListIsShown)
{
    saveTemplate(QStringLiteral("Alpha"));
    saveTemplate(QStringLiteral("Beta"));
    const QString folder = settingFolder + "/Template";
    // Both paths are taken while both files still read; once one is cut, the dialog lists a single
    // template.
    const QString whole = QString::fromUtf8(templates()[0].getFilePath());
    const QString damaged = QString::fromUtf8(templates()[1].getFilePath());
    QFile cut(damaged);
    // QFile can resize a file by its name without opening it. The saved template must be longer
    // than 300 bytes, or this would lengthen it instead of cutting it.
    ASSERT_TRUE(cut.resize(300));
    const QString pipe = folder + "/Piped.vq";
    const QString made = folder + "/Folder.vq";
    // Opening a pipe for reading normally blocks until something writes to it, so the file type
    // has to be checked before the open. Otherwise this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(made));
    // Both lists are emptied, because the message is read below as the first request.
    alerts.clear();
    alertRequests.clear();
    ApplyTemlpateLabelDLG dialog;
    runDialog(dialog, [&] {
        EXPECT_EQ(dialog.tableList()->rowCount(), 1) << "the template that reads is listed";
        dialog.cancel_()->click();
    });
    ASSERT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_TEMPLATESUNREAD"});
    // The added line break lets a path on the last line match too. Each path is searched for with
    // a break on both sides, so it must fill a whole line and cannot match as part of a longer
    // one.
    const QString text = alertRequests.first().text + QLatin1Char('\n');
    for (const QString& path : {damaged, pipe, made})
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) << path.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(whole)) << "a template that reads is not named";
    // The reasons are looked for anywhere in the text, not next to their paths. The pipe and the
    // folder are not regular files, and the file cut to 300 bytes ends too early.
    EXPECT_TRUE(text.contains("not a regular file")) << text.toStdString();
    EXPECT_TRUE(text.contains("cut short")) << text.toStdString();
    EXPECT_EQ(QFileInfo(damaged).size(), 300) << "the damaged file stays as it was";
}

TEST_F(LabelTemplateTest, DeletingAsksAndRemovesTheFile)
{
    saveTemplate(QStringLiteral("Alpha"));
    saveTemplate(QStringLiteral("Beta"));
    DelTemlpateLabelDLG dialog;
    alertAnswers = {0, 1};
    EXPECT_TRUE(runDialog(dialog, [&] {
        ASSERT_EQ(dialog.tableList()->rowCount(), 2);
        dialog.tableList()->selectRow(1);
        dialog.ok_()->click();
        EXPECT_TRUE(dialog.window()->isVisible()) << "No keeps it open";
        // The selection has to survive the No, since the next OK works on the same row without
        // choosing it again.
        EXPECT_EQ(dialog.selectedRow(), 1);
        dialog.ok_()->click();
    }));
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/MESS_TEMPLATELABEL_DELETE", "MESS_CHECK/MESS_TEMPLATELABEL_DELETE"}));
    ASSERT_EQ(templates().size(), 1u);
    EXPECT_STREQ(templates().front().getTemplateName(), "Alpha");
    // Deleting takes away the template and its file but does not touch the recent formats that
    // saving filled.
    EXPECT_EQ(recentsNamed("Beta"), 1) << "its recent-format entry stays";
}

// The accepted names run from temp002 to temp066, and 66 - 2 + 1 = 65. The cases take both ends,
// the name just outside each end, a path that climbs out of the folder, and an empty name.
TEST_F(LabelTemplateTest, OnlyTheSixtyFiveIconsAreLoaded)
{
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"temp002", true}, {"temp066", true}, {"temp001", false}, {"temp067", false},
        {"../icons/Varnetta", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(!TemplateLabelIcons::iconImage(QString::fromLatin1(c.name)).isNull(), c.loads) << c.name;
    const QImage icon = TemplateLabelIcons::iconImage(QStringLiteral("temp002"));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the magenta ground is transparent";
}

} // namespace
