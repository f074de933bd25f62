// The format and serial-numbering pages write the user's defaults into the settings of the started program, and
// new pages read them back.
#include "app/shell/RealCoreFixture.h"

#include "app/editors/FormatPropertyView.h"
#include "app/editors/SerialPropertyView.h"
#include "app/shell/tukAppDelegate.h"
#include "core/base/ObjectType.h"
#include "core/settings/AppSettingManager.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

using PageDefaultsTest = realcore::RealCoreTest;

// The pages share only the application's settings. The first format and serial pages write with
// setDefaultProperty, and the fresh second ones load with setDefaultValue under the same object
// type, OBJECTTYPE_BARCODE.
TEST_F(PageDefaultsTest, DefaultsAreWrittenAndReadBack)
{
    // An ASSERT in here leaves only the lambda, so after a missing list or row the failure is
    // recorded and the test body goes on.
    const auto chooseRow = [](QWidget* page, const char* list, const char* text) {
        auto* widget = page->findChild<QListWidget*>(QString::fromLatin1(list));
        ASSERT_NE(widget, nullptr);
        const QList<QListWidgetItem*> found = widget->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        widget->setCurrentItem(found.first());
    };
    AppSettingManager* settings = app->mSettingManage();
    ASSERT_NE(settings, nullptr);

    FormatPropertyView format;
    format.showFontAndPlacementOnly();
    format.initControls();
    // The factory values go in before the rows are chosen, so the serif font and size 18 are the
    // last changes before the write.
    format.setFactoryValue(OBJECTTYPE_BARCODE);
    chooseRow(&format, "fontList", "DejaVu Serif");
    chooseRow(&format, "sizeList", "18");
    format.setDefaultProperty(OBJECTTYPE_BARCODE);
    SerialPropertyView serial;
    serial.initControls();
    serial.setMUseSerialization(1);
    serial.setMNumber(321);
    serial.setMStringReplace(QStringLiteral("@"));
    serial.setDefaultProperty(OBJECTTYPE_BARCODE);

    FormatPropertyView format2;
    format2.initControls();
    format2.setDefaultValue(OBJECTTYPE_BARCODE);
    // The row "DejaVu Serif" is held as "DejaVuSerif", without the space, while the field still
    // shows the spaced name.
    EXPECT_EQ(format2.mFontName(), QStringLiteral("DejaVuSerif"));
    EXPECT_EQ(format2.mFontSize(), 18);
    EXPECT_EQ(format2.findChild<QLineEdit*>(QStringLiteral("fontEText"))->text(), QStringLiteral("DejaVu Serif"));
    SerialPropertyView serial2;
    serial2.initControls();
    serial2.setDefaultValue(OBJECTTYPE_BARCODE);
    EXPECT_EQ(serial2.mNumber(), 321u);
    EXPECT_EQ(serial2.mStringReplace(), QStringLiteral("@"));
    // The switch set with setMUseSerialization(1) is checked through the number field being
    // enabled.
    EXPECT_TRUE(serial2.findChild<QWidget*>(QStringLiteral("numberEText"))->isEnabled());
}

} // namespace
