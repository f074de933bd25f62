// Shared by the canvas tests: the current core label emptied, objects placed in it, a view tree built over it
// at a zoom and page origin, an undo stack with its manager, the alerts the views raise (answered, never shown),
// and the object dialogs when a test above the canvas gives them (the editors' own, as the shell installs them).
// The document is the one installed (the window's, in a window test), else a stand-in over the core's label.
#pragma once

#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "app/canvas/CoreLabelDocument.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKObjectDialogs.h"
#include "app/canvas/TUKObjectViewFactory.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/database/DatabaseManager.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <memory>
#include <vector>

namespace canvastest {

// The model part, usable beside another fixture.
class CanvasModel {
public:
    void setUpCanvas()
    {
        LabelManager* manager = LabelManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        label = manager->getLabelRef();
        ASSERT_NE(label, nullptr);
        rootObject = label->getRootLabelObjectRef();
        rootObject->removeAllLabelObject();
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
        manager_ = TUKUndoManager::forStack(&stack);
        if (TukLabelDocument::current() == nullptr)
            TukLabelDocument::install(&coreDocument);
        if (objectDialogs != nullptr)
            TUKObjectDialogs::install(objectDialogs);
        alerts.clear();
        TukUIAlert::setResponder([this](const TukAlertRequest& request) {
            alerts.push_back(request);
            return 1;
        });
    }

    void tearDownCanvas()
    {
        root.reset();
        if (objectDialogs != nullptr && TUKObjectDialogs::installed() == objectDialogs)
            TUKObjectDialogs::install(nullptr);
        if (TukLabelDocument::current() == &coreDocument)
            TukLabelDocument::install(nullptr);
        TukUIAlert::setResponder({});
        stack.clear();
        // A test may have opened another label, which deletes the one set up: empty the current one.
        LabelManager* manager = LabelManager::GetInstance();
        if (manager != nullptr && manager->getLabelRef() != nullptr)
            manager->getLabelRef()->getRootLabelObjectRef()->removeAllLabelObject();
    }

    // A top-level core object at (x, y), w by h at scale 1; the core list holds the only reference.
    LabelObject* addObject(int kind, float x, float y, float w, float h, int shape = 2)
    {
        int item = shape;
        LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + w, y + h}, nullptr,
            kind == OBJECTTYPE_ILLUST ? &item : nullptr, static_cast<OBJECTTYPE>(kind));
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return nullptr;
        rootObject->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    // The view tree of the current label at the zoom, page area origin (ox, oy).
    void build(double zoom = 1.0, double ox = 20, double oy = 30)
    {
        root = TUKLabelViewController::createRootGroupView(label);
        ASSERT_NE(root, nullptr);
        root->setUndoManager(manager_);
        root->setFrame(QRectF(0, 0, 1000, 1000));
        root->setPageAreaBounds(QRectF(ox, oy, 800, 800), true);
        root->setZoomScale(zoom);
    }

    TUKObjectViewPtr view(qsizetype i) const { return root->objectViews().at(i); }

    std::vector<tagTUKObjectID> coreOrder() const
    {
        std::vector<tagTUKObjectID> ids;
        for (LabelObject* object : *rootObject->getObjectsRef())
            ids.push_back(object->getObjectID());
        return ids;
    }

    std::vector<tagTUKObjectID> viewOrder() const
    {
        std::vector<tagTUKObjectID> ids;
        for (const TUKObjectViewPtr& v : root->objectViews())
            ids.push_back(v->objectID());
        return ids;
    }

    // One user command: what the body records is one undo step.
    template <class F> void command(F&& body)
    {
        TukUndoGroup group(manager_);
        body();
    }

    void select(std::initializer_list<qsizetype> indexes)
    {
        root->allObjectViewsDeSelect();
        for (qsizetype i : indexes)
            view(i)->setViewSelected(true);
    }

    Label* label = nullptr;
    RootLabelObject* rootObject = nullptr;
    QUndoStack stack;
    TUKUndoManager* manager_ = nullptr;
    std::shared_ptr<TUKRootGroupObjectView> root;
    std::vector<TukAlertRequest> alerts;
    // Set before setUpCanvas; none in the canvas's own tests, where every dialog answers Cancel.
    TUKObjectDialogs* objectDialogs = nullptr;
    CoreLabelDocument coreDocument;
};

class CanvasTest : public ::testing::Test, public CanvasModel {
protected:
    void SetUp() override { setUpCanvas(); }
    void TearDown() override
    {
        tearDownCanvas();
        // No program runs here: the core managers this test made go with it, so a later test's start-up
        // makes its own over its own folders instead of taking these.
        LabelManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        AppSettingManager::DeleteInstance();
    }
};

} // namespace canvastest
