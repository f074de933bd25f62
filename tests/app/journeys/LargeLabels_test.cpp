// Labels far larger than the program makes, as a mailed file can hold them: opening one, and changing many of its
// objects at once, cost work that grows with the objects, not with their square. Counted, not timed.
#include "JourneyFixture.h"

#include "app/canvas/text/TukLongRuns.h"
#include "app/panes/SidePane.h"
#include "app/shell/DocumentCommands.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/TextLabelObject.h"

#include <QAbstractItemModel>
#include <QMenu>

#include <functional>
#include <map>
#include <vector>

namespace {

using journey::JourneyTest;
using journey::textsOf;

class LargeLabelTest : public JourneyTest {
protected:
    // A label file of n shapes (rectangles and ellipses by turns) in rows across the label, written by the core.
    QString labelFileOf(int n)
    {
        RootLabelObject* root = emptyLabel();
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(4 + (i % 20) * 8);
            const float y = static_cast<float>(4 + (i / 20 % 10) * 6);
            int shape = 2 + i % 2;
            LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + 6, y + 4}, nullptr, &shape,
                OBJECTTYPE_ILLUST);
            EXPECT_EQ(root->addLabelObject(object, 1), TUK_OK);
            object->Release();
        }
        return saved(QStringLiteral("/many%1.vq").arg(n));
    }

    // A label file of one text object that holds n units without a break opportunity.
    QString textLabelOf(int n)
    {
        RootLabelObject* root = emptyLabel();
        LabelObject* object = LabelObjectCreator::objectCreate({4, 4}, {100, 40}, nullptr, nullptr, OBJECTTYPE_TEXT);
        QByteArray units(n, 'w');
        char* data = units.data();
        static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(data, nullptr);
        EXPECT_EQ(root->addLabelObject(object, 1), TUK_OK);
        object->Release();
        return saved(QStringLiteral("/text%1.vq").arg(n));
    }

    RootLabelObject* emptyLabel()
    {
        ui->requestNewLabel();
        RootLabelObject* root = current().getRootLabelObjectRef();
        root->removeAllLabelObject();
        return root;
    }

    QString saved(const QString& name)
    {
        const QString path = folder + name;
        QByteArray bytes = QFile::encodeName(path);
        char* cpath = bytes.data();
        EXPECT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK);
        return path;
    }

    // A command of the Edit menu as the user picks it: the menu opens, then the item.
    void choose(int tag)
    {
        QApplication::setActiveWindow(ui->window());
        sheet->setFocus();
        QAction* item = menu(tag);
        if (auto* edit = qobject_cast<QMenu*>(item->parent()))
            emit edit->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << tag;
        item->trigger();
        QApplication::processEvents();
    }

    // What the object list did while a step ran: rebuilt from nothing, and rows made.
    struct ListWork {
        int rebuilds = 0;
        int rows = 0;
    };
    ListWork listWork(const std::function<void()>& step)
    {
        ListWork work;
        QAbstractItemModel* model = ui->sidePane()->sideView()->model();
        QObject counter;
        QObject::connect(model, &QAbstractItemModel::modelReset, &counter, [&] { ++work.rebuilds; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &counter,
            [&](const QModelIndex&, int first, int last) { work.rows += last - first + 1; });
        step();
        QApplication::processEvents();
        return work;
    }
};

// Opening, deleting every object and undoing the delete each rebuild the list a fixed number of times: at 300
// objects as often as at 10, once per rebuild a row per object. The list was rebuilt, its icons drawn from their
// files, once per object added, so a label of a thousand shapes never opened.
TEST_F(LargeLabelTest, TheObjectListIsRebuiltAsOftenForManyObjectsAsForFew)
{
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    QString path;
    const std::vector<Step> steps{
        {"open", [&] { ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path)); }},
        {"select all and delete", [&] {
             choose(216);
             choose(217);
         }},
        {"undo the delete", [&] { choose(211); }},
    };
    std::map<int, std::vector<ListWork>> bySize;
    for (const int n : {10, 300}) {
        path = labelFileOf(n);
        TukDocumentState::clearUndo();
        for (const Step& step : steps) {
            const ListWork work = listWork(step.run);
            bySize[n].push_back(work);
            EXPECT_LE(work.rows, work.rebuilds * n) << step.name << " at " << n << ": a row per object per rebuild";
        }
        ASSERT_EQ(root()->objectViews().size(), n) << "the undone delete brings every object back";
        EXPECT_EQ(ui->sidePane()->sideView()->count(), n);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(bySize[300][i].rebuilds, bySize[10][i].rebuilds) << steps[i].name;
        EXPECT_LE(bySize[300][i].rebuilds, 2) << steps[i].name;
    }
}

// Opening a label whose text has no break opportunity: every line read the rest of the text, so 100,000 units
// took seconds. The line breaking of the whole open, canvas and thumbnail, reads at most twice as much for twice
// the text; the canvas lays out only the lines the text's box shows, so it reads less than the whole text.
TEST_F(LargeLabelTest, ALongTextOpensInWorkProportionalToIt)
{
    std::map<int, qint64> read;
    for (const int n : {10000, 20000}) {
        const QString path = textLabelOf(n);
        const qint64 before = TukLongRuns::unitsRead();
        ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
        QApplication::processEvents();
        read[n] = TukLongRuns::unitsRead() - before;
        ASSERT_EQ(textsOf(current()).value(0).size(), n);
    }
    EXPECT_GT(read[10000], 0) << "the text was laid out";
    EXPECT_LE(read[20000], 2 * read[10000] + 1000);
    // Lines that each read the rest of the text cost far more than the text, even with only the box's lines laid out.
    EXPECT_LT(read[20000], 20000) << "the canvas lays out only what the text's box shows";
}

} // namespace
