// Nothing the canvas accepts may fail to reopen: pasting, grouping and adding keep the nesting depth and the
// member count the label reader takes back (the reader counts the root as one level). A seeded run of random
// pastes and groupings through the real main window saves and reopens every label it accepted, unchanged.
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TukObjectClipboardCodec.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/RealCoreFixture.h"
#include "core/label/GroupLabelObject.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUndoStack>

#include <random>

namespace {

void post(const char* name, const QVariantMap& info = {})
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), QVariant(), info);
}

QByteArray recordOf(LabelObject* object)
{
    unsigned long size = 0;
    void* none = nullptr;
    if (object->serialize(none, size) != TUK_OK)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    void* buffer = bytes.data();
    return object->serialize(buffer, size) == TUK_OK ? bytes : QByteArray();
}

// A leaf of one of the kinds without a create dialog's extra state, at (x, y).
LabelObject* makeLeaf(int kind, float x, float y)
{
    int shape = 2;
    return LabelObjectCreator::objectCreate({x, y}, {x + 30, y + 12}, nullptr,
        kind == OBJECTTYPE_ILLUST ? &shape : nullptr, static_cast<OBJECTTYPE>(kind));
}

// Wraps object in `levels` groups of one member each; the result holds the only reference.
LabelObject* nest(LabelObject* object, int levels)
{
    for (int k = 0; k < levels; ++k) {
        std::vector<LabelObject*> members{object};
        LabelObject* group = LabelObjectCreator::objectCreate({0, 0}, {30, 12}, nullptr, &members, OBJECTTYPE_GROUP);
        object->Release();
        object = group;
    }
    return object;
}

class GroupNestingTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    using canvastest::CanvasModel::alerts;
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        app->setMDeviceScale(1.0);
        app->setMZoom(QStringLiteral("100"));
        controller = app->mLabelViewController();
        ASSERT_NE(controller, nullptr);
        ui->window()->resize(1100, 720);
        ui->window()->show();
        QApplication::processEvents();
        controller->loadLabel();
    }

    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        ui->window()->hide();
        tearDownCanvas();
        realcore::RealCoreTest::TearDown();
    }

    TUKRootGroupObjectView* root() const { return controller->rootGroupView(); }
    QStringList alertKeys() const
    {
        QStringList keys;
        for (const TukAlertRequest& r : alerts)
            keys << r.textKey;
        return keys;
    }

    // Puts the objects' records on the clipboard as a copy would; the objects are released.
    static void toClipboard(const std::vector<LabelObject*>& objects)
    {
        std::vector<QByteArray> records;
        for (LabelObject* object : objects) {
            records.push_back(recordOf(object));
            object->Release();
        }
        std::vector<std::span<const std::uint8_t>> spans;
        for (const QByteArray& r : records)
            spans.emplace_back(reinterpret_cast<const std::uint8_t*>(r.constData()), r.size());
        std::vector<std::uint8_t> framed;
        ASSERT_TRUE(TukObjectClipboardCodec::encode(spans, framed));
        auto* data = new QMimeData;
        data->setData(TukObjectClipboardCodec::kMimeType,
            QByteArray(reinterpret_cast<const char*>(framed.data()), static_cast<qsizetype>(framed.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void paste() { post(kObjectEditNotification, {{TukNoteKey::edit, 5}}); }
    void groupSelection() { post(kObjectGroupNotification, {{TukNoteKey::group, 1}}); }

    // The open label's root: opening a file replaces the label.
    static RootLabelObject* currentRoot()
    {
        return LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef();
    }

    std::vector<QByteArray> shownRecords() const
    {
        std::vector<QByteArray> all;
        for (LabelObject* object : *currentRoot()->getObjectsRef())
            all.push_back(recordOf(object));
        return all;
    }

    // Saves through Save As and opens the file again through the open road: the same records come back.
    void expectReopensUnchanged(const std::string& why)
    {
        const std::vector<QByteArray> before = shownRecords();
        const QString path = folder + QStringLiteral("/round%1").arg(++saves);
        answerPanel(path);
        ASSERT_EQ(manager->saveAsLabel(), 1) << why;
        alerts.clear();
        ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path + ".vq")) << why;
        EXPECT_TRUE(alertKeys().isEmpty()) << why << ": " << alertKeys().join(", ").toStdString();
        EXPECT_EQ(shownRecords(), before) << why;
    }

    TUKLabelViewController* controller = nullptr;
    int saves = 0;
};

// A group holding a leaf below `levels` group levels, on the roads that build objects.
TEST_F(GroupNestingTest, EveryRoadStopsAtTheDepthTheReaderTakesBack)
{
    const int deepest = LabelObject::kMaxGroupDepth - 1; // the root is the first level
    LabelObject* tooDeep = nest(makeLeaf(OBJECTTYPE_TEXT, 5, 5), deepest + 1);
    EXPECT_EQ(currentRoot()->addLabelObject(tooDeep, 1), TUK_ERR_GENERAL)
        << "the core refuses a member nested deeper than a saved label can hold";
    tooDeep->Release();
    ASSERT_TRUE(currentRoot()->getObjectsRef()->empty());

    struct Row {
        int levels;
        bool pasted;
        const char* why;
    } rows[] = {
        {deepest + 1, false, "one level too deep for the reader once under the root"},
        {deepest + 20, false, "far too deep"},
        {deepest, true, "the deepest group a label can hold"},
    };
    for (const Row& row : rows) {
        toClipboard({nest(makeLeaf(OBJECTTYPE_TEXT, 10, 10), row.levels)});
        alerts.clear();
        paste();
        EXPECT_EQ(root()->countObjectViews(), row.pasted ? 1 : 0) << row.why;
        EXPECT_EQ(alertKeys(), row.pasted ? QStringList() : QStringList{"MESS_ERR_PASTE_DAMAGED"}) << row.why;
    }
    ASSERT_EQ(GroupLabelObject::nestingDepth(currentRoot()->getObjectsRef()->front()), deepest);
    expectReopensUnchanged("the deepest group");

    // Grouping it with another object would put one level more under the root: refused, nothing changes.
    toClipboard({makeLeaf(OBJECTTYPE_ILLUST, 200, 200)});
    paste();
    ASSERT_EQ(root()->countObjectViews(), 2);
    root()->allObjectViewsSelect();
    const int steps = ui->undoStack()->count();
    alerts.clear();
    groupSelection();
    EXPECT_EQ(alertKeys(), QStringList{"MESS_ERR_GROUP_DEPTH"});
    EXPECT_EQ(root()->countObjectViews(), 2);
    EXPECT_EQ(ui->undoStack()->count(), steps);
    expectReopensUnchanged("after the refused grouping");
}

// Random pastes of nested groups and groupings of random selections: whatever is accepted saves and reopens
// with the same records; whatever is refused leaves the label as it was.
TEST_F(GroupNestingTest, WhatIsAcceptedSavesAndReopensUnchanged)
{
    std::mt19937 random(20261215);
    const int kinds[] = {OBJECTTYPE_TEXT, OBJECTTYPE_ILLUST, OBJECTTYPE_DATETIME};
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 24; ++round) {
        const std::vector<QByteArray> before = shownRecords();
        if (random() % 3 != 0 || root()->countObjectViews() < 2) {
            std::vector<LabelObject*> objects;
            const int count = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < count; ++k) {
                LabelObject* leaf = makeLeaf(kinds[random() % 3], static_cast<float>(random() % 300),
                    static_cast<float>(random() % 200));
                // Mostly shallow, now and then about the limit (a record of 65 levels no longer reads at all).
                const int levels = random() % 4 == 0 ? 61 + static_cast<int>(random() % 5)
                                                     : static_cast<int>(random() % 4);
                objects.push_back(nest(leaf, levels));
            }
            toClipboard(objects);
            alerts.clear();
            paste();
        } else {
            root()->allObjectViewsDeSelect();
            for (const TUKObjectViewPtr& view : root()->objectViews())
                if (random() % 2 == 0)
                    view->setViewSelected(true);
            if (root()->countSelectedObjectViews() == 0)
                root()->objectViews().front()->setViewSelected(true);
            alerts.clear();
            groupSelection();
        }
        const std::string why = "round " + std::to_string(round);
        if (!alerts.empty()) {
            ++refused;
            EXPECT_EQ(shownRecords(), before) << why << ": a refusal changes nothing";
        } else {
            ++accepted;
        }
        for (LabelObject* object : *currentRoot()->getObjectsRef())
            ASSERT_TRUE(RootLabelObject::fitsUnderRoot(object)) << why;
        expectReopensUnchanged(why);
        if (root()->countObjectViewsRecursive() > 14) {
            currentRoot()->removeAllLabelObject();
            controller->loadLabel();
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0) << "the seed reaches the limits";
}

} // namespace
