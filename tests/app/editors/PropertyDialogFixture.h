// Shared by the property dialog and page tests: a 400-point label with 10-point margins, the canvas controller
// the dialogs apply to, and running a dialog offscreen with a user's actions before its OK.
#pragma once

#include "app/canvas/CanvasFixture.h"

#include "app/base/TukObjectIDData.h"
#include "app/editors/ObjectChangeDialogs.h"
#include "app/editors/PropertyDialogBase.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/text/TUKString.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

// Presses a button of the next modal window (a picker opened by a click) once its loop runs, after `before`;
// any other window is closed, so a failing test never blocks.
inline void pressInNextModal(const char* windowName, const char* button, std::function<void(QWidget*)> before = {})
{
    QTimer::singleShot(0, [windowName, button, before] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w->objectName() != QLatin1String(windowName)
            || w->findChild<QPushButton*>(QLatin1String(button)) == nullptr) {
            ADD_FAILURE() << "unexpected window " << (w != nullptr ? w->objectName().toStdString() : "none");
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(QDialog::Rejected);
            return;
        }
        if (before)
            before(w);
        w->findChild<QPushButton*>(QLatin1String(button))->click();
    });
}

class PropertyDialogFixture : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        objectDialogs = &changeDialogs;
        CanvasTest::SetUp();
        controller.setUndoStack(&stack);
        setPropertyDialogController(&controller);
        // A 400-point square label with 10-point margins: the printable area is 380 x 380 near (10, 10).
        savedSize = label->getSize(0.24f);
        savedMargin = label->getMargin(0.24f);
        label->setSize({400, 400}, 0.24f);
        label->setMargin({10, 10, 10, 10}, 0.24f);
    }

    void TearDown() override
    {
        setPropertyDialogController(nullptr);
        label->setSize(savedSize, 0.24f);
        label->setMargin(savedMargin, 0.24f);
        CanvasTest::TearDown();
    }

    static QByteArray idOf(LabelObject* object) { return objectIDToData(object->getObjectID()); }

    // A text object in the family "DejaVu Sans" whose characters take the faces given per run (PostScript
    // name, run length) at 12 points.
    LabelObject* textObject(const char* utf8, const std::vector<std::pair<const char*, int>>& runs, float y = 20)
    {
        LabelObject* object = addObject(OBJECTTYPE_TEXT, 20, y, 200, 40);
        auto* text = static_cast<TextLabelObject*>(object);
        std::string copy = utf8;
        char* chars = copy.data();
        TUKStringAttribute plain;
        text->getAttributeTextRef()->initialize(chars, &plain);
        int at = 0;
        for (const auto& [face, length] : runs) {
            std::string name = face;
            char* faceText = name.data();
            TUKStringAttribute a;
            a.setFullFontName(faceText);
            a.setFontSize(12);
            text->getAttributeTextRef()->setAtteibute(at, length, a);
            at += length;
        }
        std::string family = "DejaVu Sans";
        char* familyText = family.data();
        text->getProperty()->setFontName(familyText);
        return object;
    }

    // Runs the dialog; act works on its window once the modal loop runs, then presses OK unless it closed it.
    bool run(PropertyDialogBase& dialog, const QList<QByteArray>& ids, const std::function<void(QDialog*)>& act)
    {
        controller.rebuildRootGroupView();
        QTimer::singleShot(0, [&] {
            act(dialog.window());
            if (dialog.window()->isVisible())
                dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        return dialog.show(0, ids);
    }

    template <class W> static W* child(QWidget* window, const char* name)
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static void chooseByData(QComboBox* popup, int code)
    {
        const int index = popup->findData(code);
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    // Keys as a user types them, so the field's own filter sees every character.
    static void typeKeys(QWidget* field, const QString& text)
    {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
    }

    TUKLabelViewController controller;
    ObjectChangeDialogs changeDialogs;
    tagTUKSize savedSize;
    tagTUKMargin savedMargin;
};

} // namespace editortest
