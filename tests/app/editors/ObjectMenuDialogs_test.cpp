// An object's menu on the canvas with the editors' change dialogs installed, as the program installs them.
#include "app/editors/PropertyDialogFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

using ObjectMenuDialogsTest = editortest::PropertyDialogFixture;

// Each kind's own first item opens its change dialog on the object (cancelled here).
TEST_F(ObjectMenuDialogsTest, KindItemsOpenTheirChangeDialogs)
{
    struct Case {
        int kind;
        const char* key;
        const char* dialog;
    } cases[] = {
        {OBJECTTYPE_ADDRESS, "RIGHT_CLICK_MENU_ADDRESS", "changeAddressDialog"},
        {OBJECTTYPE_BARCODE, "RIGHT_CLICK_MENU_BARCODE", "editBarcodeTextDialog"},
        {OBJECTTYPE_FRAME, "RIGHT_CLICK_MENU_FRAME", "decoFrameDialog"},
        {OBJECTTYPE_PICTURE, "RIGHT_CLICK_MENU_PICTURE", "changePictureDialog"},
    };
    for (const Case& c : cases) {
        // Each kind starts on an emptied label, so the menu cannot belong to the object of the
        // previous round.
        rootObject->removeAllLabelObject();
        addObject(c.kind, 100, 100, 100, 60);
        build();
        // The point (150, 150) falls within the object's extent, 100 to 200 across and 100 to 160
        // down.
        ASSERT_NE(root->menuForEvent({150, 150}), nullptr) << c.key;
        QAction* item = view(0)->menuAction(c.key);
        ASSERT_NE(item, nullptr) << c.key;
        EXPECT_EQ(view(0)->menu()->actions().first(), item) << c.key << ": the kind's own item comes first";
        QString shown;
        // Queued before the trigger, because the dialog's modal loop holds up trigger() and the
        // timer fires inside that loop. Cancelling or closing the window lets trigger() return.
        // The name is noted first, and if no dialog was up it stays empty and the comparison
        // fails.
        QTimer::singleShot(0, [&shown] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr)
                return;
            shown = w->objectName();
            if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cancelButton")))
                cancel->click();
            else
                w->close();
        });
        item->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog)) << c.key;
        EXPECT_EQ(stack.count(), 0) << c.key << ": cancelled, nothing changed";
    }
}

} // namespace
