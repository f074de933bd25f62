// A new picture from the clipboard through the real main window, while the clipboard holds what the user copied
// last: the message names the clipboard and what it holds, and Change Picture waits with the clipboard chosen.
#include "JourneyFixture.h"
#include "app/base/AlertPicture.h"

#include "app/base/TukBundle.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"

#include <QClipboard>
#include <QMimeData>
#include <QRadioButton>

namespace {

using journey::JourneyTest;

// Label objects copied on the canvas are on the clipboard; Object > Add > Picture is drawn out and Clipboard is
// chosen. OK says the clipboard holds label objects, not a picture, and what to do, and the dialog stays with
// Clipboard chosen. Once a picture is copied, OK again makes the picture. Closing at the first OK dropped the new
// picture.
TEST_F(JourneyTest, APictureFromAClipboardWithoutOneSaysWhyAndWaits)
{
    newLabelTyping(QString());
    ASSERT_FALSE(HasFatalFailure());
    controller->deActivateTextObject();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
    ASSERT_EQ(controller->selectedObjectUUID().size(), 1);
    QApplication::setActiveWindow(ui->window());
    QTest::keyClick(ui->window()->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied != nullptr && copied->hasFormat(QString::fromLatin1(kTukPboardTypeObjectData)))
        << "Ctrl+C put the text object on the clipboard";
    ASSERT_FALSE(copied->hasImage());
    alerts.clear();
    alertRequests.clear();

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(5, 5, qRgb(0, 0, 0));
    bool waited = false;
    QString chosen;
    answers.on(QStringLiteral("changePictureDialog"), [&](QWidget* w) {
        w->findChild<QRadioButton*>(QStringLiteral("source2"))->click();
        QTest::mouseClick(okOf(w), Qt::LeftButton);
        waited = w->isVisible();
        for (QRadioButton* cell : w->findChildren<QRadioButton*>())
            if (cell->isChecked())
                chosen = cell->objectName();
        if (!waited)
            return;
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/change-picture-waits.png"));
        // The user copies a picture in another program and presses OK again.
        QApplication::clipboard()->setImage(picture);
        QTest::mouseClick(okOf(w), Qt::LeftButton);
    });
    dragOut(OBJECTTYPE_PICTURE, 0, {150, 10}, {200, 50});
    QApplication::processEvents();

    ASSERT_EQ(answers.shown(QStringLiteral("changePictureDialog")), 1);
    ASSERT_EQ(alertRequests.size(), 1) << alerts.join(", ").toStdString() << " waited " << waited << " chosen "
                                       << chosen.toStdString() << " objects " << root()->objectViews().size();
    EXPECT_EQ(alertRequests.first().textKey, QStringLiteral("MESS_ERR_NONEIMAGE"));
    EXPECT_EQ(alertRequests.first().text, TukLocalizedString("MESS_ERR_NONEIMAGE") + QLatin1Char('\n')
            + TukLocalizedString("MESS_WHY_CLIPBOARD_OBJECTS") + QLatin1Char('\n')
            + TukLocalizedString("MESS_DO_CLIPBOARD_PICTURE"));
    EXPECT_TRUE(waited) << "Change Picture stays open after the alert";
    EXPECT_EQ(chosen, QStringLiteral("source2")) << "with Clipboard still chosen";
    ASSERT_EQ(root()->objectViews().size(), 2) << "the new picture is on the label";
    auto* made = dynamic_cast<PictureLabelObject*>(current().getRootLabelObjectRef()->getObjectsRef()->back());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getProperty()->getSourceType(), SOURCETYPE_CLIPBOARD);
    if (!alertRequests.isEmpty())
        keepAlertPicture(alertRequests.first(), QStringLiteral("alert-clipboard-objects"), responder());
}

} // namespace
