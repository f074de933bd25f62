// A journey on a label with one object of three kinds: the default text, a rectangle and a barcode made on the
// canvas through the real main window.
#pragma once

#include "JourneyFixture.h"

#include "app/canvas/TUKObjectView.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"

#include <QLineEdit>
#include <QTabWidget>

namespace journey {

// A label with its default text (closed, selected), a rectangle and a barcode made on the canvas; the undo
// history empty. The property and change dialogs run the step set for them.
class ObjectJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answers.on(QStringLiteral("propertyDialog"), [this](QWidget* w) { dialogStep(w); });
        answers.on(QStringLiteral("editBarcodeTextDialog"), [this](QWidget* w) {
            auto* data = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
            ASSERT_NE(data, nullptr);
            data->setFocus();
            data->selectAll();
            QTest::keyClicks(data, barcodeData);
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
        newLabelTyping(QStringLiteral("HELLO"));
        ASSERT_FALSE(HasFatalFailure());
        controller->deActivateTextObject();
        dragOut(OBJECTTYPE_ILLUST, 2, {150, 4}, {200, 30});
        barcodeData = QStringLiteral("FIRST1");
        dragOut(OBJECTTYPE_BARCODE, 0, {8, 34}, {130, 70});
        ASSERT_EQ(root()->objectViews().size(), 3);
        TukDocumentState::clearUndo();
    }

    // A click just inside the i-th object's corner (where no later object covers it) selects it alone.
    void select(qsizetype i)
    {
        // Not (0, 0): QTest clicks a null point at the widget's centre.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        const QPoint corner = (root()->objectViews().at(i)->frame().topLeft() + QPointF(3, 3)).toPoint();
        QTest::mouseClick(sheet, Qt::LeftButton, {}, corner);
        QApplication::processEvents();
        ASSERT_EQ(controller->selectedObjectUUID().size(), 1);
        ASSERT_TRUE(root()->objectViews().at(i)->viewSelected());
        ASSERT_FALSE(controller->isEditTextActived());
    }

    // Object > Properties on the selection, answered by the step.
    void properties(std::function<void(QWidget*)> step)
    {
        dialogStep = std::move(step);
        menu(242)->trigger();
        QApplication::processEvents();
    }

    static QWidget* page(QWidget* dialog, const char* field)
    {
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabView"));
        auto* f = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        if (tabs == nullptr || f == nullptr)
            return nullptr;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(f))
                tabs->setCurrentIndex(i);
        return f;
    }

    QString barcodeOf(qsizetype i) const
    {
        auto* code = dynamic_cast<BarcodeLabelObject*>(current().getRootLabelObjectRef()->getObjectsRef()->at(
            static_cast<std::size_t>(i)));
        return code != nullptr ? QString::fromUtf8(code->getProperty()->getText()) : QString();
    }

    std::function<void(QWidget*)> dialogStep;
    QString barcodeData;
};

} // namespace journey
