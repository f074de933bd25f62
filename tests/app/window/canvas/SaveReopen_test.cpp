// Every list command, its undo and its redo leave a label that saves and reopens with the same object records
// in the same order; a label file opened from disk becomes a view tree at the zoom.
#include "app/canvas/CanvasFixture.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukObjectIDData.h"

#include "app/shell/RealCoreFixture.h"

#include "core/database/Database.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <functional>

namespace {

// The real program started, so the label's type is an installed one and its file can be read back.
class SaveReopenTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    // The core has to be running before the canvas is set up and before installedTypes() can
    // answer. A failed assertion in here keeps the test body from running.
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        // The label and its property each hold a type id; the second is copied from the first so
        // that the two agree in the saved file.
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        dir = testenv::makeTempFolder("varnetta-canvas");
        ASSERT_FALSE(dir.empty());
    }

    // Runs in the reverse order of SetUp(): the canvas goes while the core it works on is still
    // there.
    void TearDown() override
    {
        tearDownCanvas();
        std::filesystem::remove_all(dir);
        realcore::RealCoreTest::TearDown();
    }

    // Serializes each object directly under the root, in list order. serialize() is called twice:
    // given a null buffer it reports the size, then it fills a byte array of that size. Comparing
    // two results therefore checks count, order and content at once.
    static std::vector<QByteArray> records(RootLabelObject* root)
    {
        std::vector<QByteArray> all;
        for (LabelObject* object : *root->getObjectsRef()) {
            unsigned long size = 0;
            void* none = nullptr;
            EXPECT_EQ(object->serialize(none, size), TUK_OK);
            QByteArray bytes(static_cast<qsizetype>(size), '\0');
            void* buffer = bytes.data();
            EXPECT_EQ(object->serialize(buffer, size), TUK_OK);
            all.push_back(bytes);
        }
        return all;
    }

    // Saves the current label and reads it back as a separate label: the same records in the same order.
    void expectSavedAsShown(const char* why)
    {
        // Checked before the save, so that a view tree out of step with the core is reported as
        // such and not as a difference in the file.
        EXPECT_EQ(viewOrder(), coreOrder()) << why;
        std::string path = dir + "/check" + std::to_string(++saves) + ".vq";
        char* cpath = path.data();
        ASSERT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK) << why;
        Label* copy = nullptr;
        Database scratch("");
        Database* database = &scratch;
        ASSERT_EQ(LabelManager::copyLabel(cpath, &copy, &database), TUK_OK) << why;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(records(copy->getRootLabelObjectRef()), records(rootObject)) << why;
        LabelManager::closeLabel(&copy);
    }

    std::string dir;
    int saves = 0;
};

TEST_F(SaveReopenTest, EveryCommandUndoAndRedoSavesWhatIsShown)
{
    // Four texts at (0, 0), (10, 5), (20, 10) and (30, 15), then a barcode: five objects with the
    // view indexes 0 to 4.
    for (int i = 0; i < 4; ++i)
        addObject(OBJECTTYPE_TEXT, 10.0f * i, 5.0f * i, 30, 12);
    addObject(OBJECTTYPE_BARCODE, 100, 100, 60, 30);
    build(1.5);
    // The commands build on each other, as each one is left redone when the next begins. The
    // top-level views go from 5 to 6 with add, to 5 with remove, to 3 once three are grouped and
    // back to 5 with ungroup, so the indexes selected below exist at each step.
    struct Command {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"add", [&] {
             LabelObject* made = LabelObjectCreator::objectCreate({1, 1}, {20, 20}, nullptr, nullptr, OBJECTTYPE_TEXT);
             rootObject->addLabelObject(made, 1);
             TUKObjectViewPtr v = TUKObjectViewFactory::createProductWithObject(made);
             made->Release();
             v->setOrigin(root->pageAreaBounds().topLeft(), true);
             v->setZoomScale(root->zoomScale());
             root->addObjectView(v, true);
         }},
        {"remove", [&] { root->removeObjectView(view(1), true); }},
        {"reorder", [&] {
             select({0, 2});
             root->orderSelectedObjectView(1, true);
         }},
        {"group", [&] {
             select({1, 2, 3});
             // Copied before the deselect, which would otherwise leave nothing to group.
             const auto members = root->selectedObjectViews();
             root->allObjectViewsDeSelect();
             root->grouppedObjectViews(members);
         }},
        {"rotate", [&] {
             select({0, 1});
             root->setRotate(90);
         }},
        {"ungroup", [&] {
             for (const TUKObjectViewPtr& v : root->objectViews())
                 if (auto group = std::dynamic_pointer_cast<TUKGroupObjectView>(v)) {
                     // The first group found is taken apart and the loop ends at once, because
                     // ungrouping changes the root's list of views.
                     root->doUnGroupped(group);
                     break;
                 }
         }},
    };
    for (const Command& c : commands) {
        command(c.run);
        // The file is compared with the label in memory at this moment, not with an earlier state.
        // Whether undo really leads back is left to the count at the end.
        expectSavedAsShown(c.name);
        stack.undo();
        expectSavedAsShown((std::string(c.name) + " undone").c_str());
        stack.redo();
        expectSavedAsShown((std::string(c.name) + " redone").c_str());
    }
    // The last command was redone, so all six are still to be undone here; without them the four
    // texts and the barcode remain.
    while (stack.canUndo())
        stack.undo();
    expectSavedAsShown("everything undone");
    EXPECT_EQ(root->countObjectViews(), 5);
}

TEST_F(SaveReopenTest, OpenedLabelFileBecomesAViewTree)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    addObject(OBJECTTYPE_PICTURE, 5, 5, 20, 20);
    addObject(OBJECTTYPE_TEXT, 200, 10, 30, 10);
    addObject(OBJECTTYPE_TEXT, 220, 30, 30, 10);
    // The two texts added last, at (200, 10) and (220, 30). They are copied into a vector of their
    // own because grouping takes them out of the root's list.
    std::vector<LabelObject*> pair(rootObject->getObjectsRef()->begin() + 2, rootObject->getObjectsRef()->end());
    LabelObject* group = nullptr;
    char noName[] = "";
    ASSERT_EQ(rootObject->groupLabelObject(pair, &group, noName), TUK_OK);
    // Members of a stored group lie relative to the group, as the group command leaves them.
    for (LabelObject* member : pair) {
        // Across, 200 and 220 become 0 and 20; down, 10 and 30 become 0 and 20.
        member->getProperty()->setPositionX(member->getProperty()->getPositionX(1.0f) - 200, 1.0f);
        member->getProperty()->setPositionY(member->getProperty()->getPositionY(1.0f) - 10, 1.0f);
    }
    std::string path = dir + "/stored.vq";
    char* cpath = path.data();
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK);
    // The label in memory is emptied, so what is shown later can only come from the file.
    rootObject->removeAllLabelObject();
    {
        Label* copy = nullptr;
        Database scratch("");
        Database* database = &scratch;
        ASSERT_EQ(LabelManager::copyLabel(cpath, &copy, &database), TUK_OK);
        LabelManager::closeLabel(&copy);
    }
    ASSERT_NE(LabelManager::GetInstance()->openLabel(cpath, 1, nullptr, nullptr), nullptr);
    // Opening has replaced the current label, so the fixture's pointers are fetched again before
    // build() uses them.
    label = LabelManager::GetInstance()->getLabelRef();
    rootObject = label->getRootLabelObjectRef();

    build(1.5, 20, 30);
    ASSERT_EQ(root->countObjectViews(), 3);
    // The text, the picture and the two members; the group itself is not counted.
    EXPECT_EQ(root->countObjectViewsRecursive(), 4);
    // 20 + 100 * 1.5 = 170 and 30 + 100 * 1.5 = 180; the size 40 by 10 becomes 60 by 15.
    EXPECT_EQ(view(0)->frame(), QRectF(170, 180, 60, 15)) << "zoom 150 % with the page origin (20, 30)";
    EXPECT_EQ(view(0)->commonProperty()->getPositionX(1.0f), 100.0f) << "the core keeps its values";
    EXPECT_EQ(view(0)->object()->getSize(1.0f).width, 40.0f);
    auto g = std::dynamic_pointer_cast<TUKGroupObjectView>(view(2));
    ASSERT_NE(g, nullptr);
    // The group spans from (200, 10) to the far corner of its second text, (250, 40), which makes
    // it 50 by 30 before the zoom.
    EXPECT_EQ(g->frame(), QRectF(20 + 200 * 1.5, 30 + 10 * 1.5, 50 * 1.5, 30 * 1.5));
    // The second member lies at (20, 20) in the group, so at 30 after the zoom, without the page
    // origin added.
    EXPECT_EQ(g->objectViews().at(1)->frame(), QRectF(30, 30, 45, 15)) << "members at the zoom, in the group";
    EXPECT_EQ(viewOrder(), coreOrder());
}

} // namespace

namespace {

TEST_F(SaveReopenTest, ControllerBuildsTheOpenedLabelAtTheChosenZoom)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    addObject(OBJECTTYPE_BARCODE, 10, 10, 40, 40);
    std::string path = dir + "/opened.vq";
    char* cpath = path.data();
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK);
    ASSERT_TRUE(manager->openLabelWithPath(QString::fromStdString(path), false));
    label = LabelManager::GetInstance()->getLabelRef();
    rootObject = label->getRootLabelObjectRef();
    app->setMDeviceScale(1.0);
    app->setMZoom(QStringLiteral("150"));
    TUKLabelViewController* controller = app->mLabelViewController();
    ASSERT_NE(controller, nullptr);
    controller->loadLabel();
    TUKRootGroupObjectView* shown = controller->rootGroupView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(controller->zoomScale(), 1.5);
    EXPECT_EQ(controller->objectCount(), 2);
    const QRectF area = manager->getLabelAreaSizeDidOrient(1.5f, manager->labelLink().folding());
    EXPECT_EQ(shown->pageAreaBounds(), area);
    EXPECT_EQ(shown->objectViews().at(0)->frame(), QRectF(area.x() + 150, area.y() + 150, 60, 15));
    EXPECT_EQ(shown->rootUndoManager(), TUKUndoManager::forStack(ui->undoStack()));

    EXPECT_TRUE(controller->selectedObjectUUID().isEmpty());
    shown->objectViews().at(0)->setViewSelected(true);
    const QByteArray id = controller->selectedObjectUUID().value(0);
    EXPECT_EQ(controller->objectViewAtUUID(id), shown->objectViews().at(0));
    EXPECT_TRUE(controller->isSelectObjectSupportDataBase()) << "one text object selected";
    shown->objectViews().at(1)->setViewSelected(true);
    EXPECT_FALSE(controller->isSelectObjectSupportDataBase()) << "two selected";
    EXPECT_FALSE(controller->isEditTextActived());
}

TEST_F(SaveReopenTest, AnOpenedLabelReplacesTheShownViewTree)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    std::string path = dir + "/one.vq";
    char* cpath = path.data();
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK);
    // Added after the save: the file holds one object and the label in memory two, so the view
    // count tells which of them is shown.
    addObject(OBJECTTYPE_BARCODE, 10, 10, 40, 40);
    TUKLabelViewController* controller = app->mLabelViewController();
    ASSERT_NE(controller, nullptr);
    controller->loadLabel();
    ASSERT_EQ(controller->objectCount(), 2);

    ASSERT_TRUE(manager->openLabelWithPath(QString::fromStdString(path), false));
    label = LabelManager::GetInstance()->getLabelRef();
    rootObject = label->getRootLabelObjectRef();
    // The test posts the notification itself instead of calling loadLabel() a second time, so the
    // controller has to change over to the new label without a direct call.
    TukNotificationCenter::defaultCenter().postNotification(QStringLiteral("LabelLoadNotification"));
    EXPECT_EQ(controller->objectCount(), 1) << "the views are those of the opened label";
    const QByteArray id = objectIDToData(rootObject->getObjectsRef()->front()->getObjectID());
    const TUKObjectViewPtr view = controller->objectViewAtUUID(id);
    ASSERT_NE(view, nullptr);
    // Compared by pointer: the view has to hold the very object of the opened label, not one that
    // merely looks the same.
    EXPECT_EQ(view->object(), rootObject->getObjectsRef()->front());
}

} // namespace
