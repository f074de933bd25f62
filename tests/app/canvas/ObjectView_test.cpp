// The object view base: the frame follows the core at the zoom and page origin, rotation turns about the
// centre and is undone the same way, serialization, and the factory's choice of view class per kind.
#include "CanvasFixture.h"

#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKLineObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKRectCircleObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "core/label/CommonProperty.h"

#include <typeinfo>

namespace {

using canvastest::CanvasTest;

// Checks that a view and its label object agree on geometry while the view works in zoomed page
// coordinates and the object keeps unzoomed ones. The tests add objects first, then build the
// views over them, and read both sides: the frame from the view, position and size from the object
// through coreOf. Turns are checked forwards and back over the undo stack. The remaining tests
// cover the serialized record and the factory, including the reference counts its views hold.
struct Geometry {
    QPointF position;
    QSizeF size;
};

Geometry coreOf(const TUKObjectView& v)
{
    // Scale 1 reads the stored values without zoom, whatever zoom the view was built at.
    const tagTUKSize s = v.object()->getSize(1.0f);
    return {{v.commonProperty()->getPositionX(1.0f), v.commonProperty()->getPositionY(1.0f)}, {s.width, s.height}};
}

class ObjectViewTest : public CanvasTest {};

TEST_F(ObjectViewTest, FrameIsCoreTimesZoomPlusPageOrigin)
{
    struct Case {
        double zoom;
        QRectF frame;
        const char* why;
    } cases[] = {
        {1.0, {120, 130, 40, 10}, "zoom 1 only adds the page origin"},
        {1.5, {170, 180, 60, 15}, "zoom 150 % scales position and size, not the origin"},
        {2.0, {220, 230, 80, 20}, "zoom 2"},
    };
    // With the page origin at (20, 30), zoom 1.5 gives x = 100 * 1.5 + 20 = 170 and y = 100 * 1.5
    // + 30 = 180, while the size 40 x 10 becomes 60 x 15.
    for (const Case& c : cases) {
        // The previous case's object has to go first, or view(0) would still be the old one and
        // the count below would not be 1.
        rootObject->removeAllLabelObject();
        addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
        build(c.zoom);
        ASSERT_EQ(root->countObjectViews(), 1);
        EXPECT_EQ(view(0)->frame(), c.frame) << c.why;
        const Geometry g = coreOf(*view(0));
        EXPECT_EQ(g.position, QPointF(100, 100)) << c.why << ": the core keeps its values";
        EXPECT_EQ(g.size, QSizeF(40, 10)) << c.why;
    }
}

TEST_F(ObjectViewTest, SetFrameWritesTheCoreAtTheZoom)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    build(2.0);
    view(0)->setFrame(QRectF(60, 70, 30, 20));
    // The inverse of the frame calculation: the origin is taken off before dividing by the zoom,
    // so x = (60 - 20) / 2 = 20, y = (70 - 30) / 2 = 20 and the size is 30 / 2 by 20 / 2.
    const Geometry g = coreOf(*view(0));
    EXPECT_EQ(g.position, QPointF(20, 20));
    EXPECT_EQ(g.size, QSizeF(15, 10));
}

TEST_F(ObjectViewTest, OriginWithoutLayoutMovesNothing)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    build();
    view(0)->setOrigin(QPointF(50, 50), false);
    EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 40, 10));
    EXPECT_EQ(coreOf(*view(0)).position, QPointF(100, 100));
    // Only with layout does the new origin reach the frame: 100 + 50 = 150 on both axes.
    view(0)->setOrigin(QPointF(50, 50), true);
    EXPECT_EQ(view(0)->frame(), QRectF(150, 150, 40, 10));
}

TEST_F(ObjectViewTest, RotationTurnsAboutTheCentre)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
    build();
    TUKObjectView& v = *view(0);
    // The centre stays at (140, 135). A quarter turn swaps the sides to 10 x 40, so the corner
    // moves to (140 - 5, 135 - 20) = (135, 115), and without the origin the core holds (115, 85).
    // The original frame takes the turned frame's corner but keeps the unturned size 40 x 10.
    struct Step {
        int degrees;
        QRectF frame;
        QPointF position;
        QSizeF size;
        QRectF original;
    } steps[] = {
        {90, {135, 115, 10, 40}, {115, 85}, {10, 40}, {135, 115, 40, 10}},
        {180, {120, 130, 40, 10}, {100, 100}, {40, 10}, {120, 130, 40, 10}},
        {270, {135, 115, 10, 40}, {115, 85}, {10, 40}, {135, 115, 40, 10}},
        {90, {135, 115, 10, 40}, {115, 85}, {10, 40}, {135, 115, 40, 10}},
        {0, {120, 130, 40, 10}, {100, 100}, {40, 10}, {120, 130, 40, 10}},
    };
    for (const Step& s : steps) {
        // The angle is absolute, not added to the last one: 90 after 270 gives 90. One command per
        // turn gives one undo step per turn.
        command([&] { v.doRotate(s.degrees); });
        EXPECT_EQ(v.rotated(), s.degrees);
        EXPECT_EQ(v.frame(), s.frame) << s.degrees;
        EXPECT_EQ(coreOf(v).position, s.position) << s.degrees;
        EXPECT_EQ(coreOf(v).size, s.size) << s.degrees;
        EXPECT_EQ(v.originalFrame(), s.original) << s.degrees;
    }
    // Undo walks back through the same turns about the same centre.
    for (int i = static_cast<int>(std::size(steps)) - 2; i >= 0; --i) {
        // The last entry is the state already reached, so the first undo lands on the one before
        // it; hence the start at size - 2.
        stack.undo();
        EXPECT_EQ(v.rotated(), steps[i].degrees);
        EXPECT_EQ(v.frame(), steps[i].frame);
    }
    // This undoes the very first turn, back to the state before the table, which has no entry in
    // it.
    stack.undo();
    EXPECT_EQ(v.rotated(), 0);
    EXPECT_EQ(v.frame(), QRectF(120, 130, 40, 10));
    stack.redo();
    EXPECT_EQ(v.frame(), QRectF(135, 115, 10, 40));
}

TEST_F(ObjectViewTest, SerializeGivesTheCoreRecord)
{
    LabelObject* object = addObject(OBJECTTYPE_BARCODE, 1, 2, 30, 40);
    build();
    const QByteArray bytes = view(0)->doSerialize();
    ASSERT_FALSE(bytes.isEmpty());
    OBJECTTYPE kind = OBJECTTYPE_BASE;
    // deserialize takes a non-const pointer, hence the cast; bytes must stay alive during the call
    // because data points into it.
    void* data = const_cast<char*>(bytes.constData());
    LabelObject* copy = LabelObject::deserialize(data, static_cast<unsigned long>(bytes.size()), &kind, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(kind, OBJECTTYPE_BARCODE);
    EXPECT_EQ(copy->getSize(1.0f).height, object->getSize(1.0f).height);
    // The deserialized copy is not part of the root object, so the test gives back its count
    // itself.
    copy->Release();
}

TEST_F(ObjectViewTest, FactoryMakesOneViewClassPerKind)
{
    struct Case {
        int kind;
        int shape;
        const std::type_info* view;
        const char* why;
    } cases[] = {
        {OBJECTTYPE_TEXT, 0, &typeid(TUKTextObjectView), "text"},
        {OBJECTTYPE_PICTURE, 0, &typeid(TUKPictureObjectView), "picture"},
        {OBJECTTYPE_BARCODE, 0, &typeid(TUKBarcodeObjectView), "barcode"},
        {OBJECTTYPE_ILLUST, 1, &typeid(TUKLineObjectView), "line"},
        {OBJECTTYPE_ILLUST, 2, &typeid(TUKRectCircleObjectView), "rectangle"},
        {OBJECTTYPE_ILLUST, 3, &typeid(TUKRectCircleObjectView), "ellipse"},
        {OBJECTTYPE_ILLUST, 0, nullptr, "shape code 0 has no view"},
        {OBJECTTYPE_ILLUST, 4, nullptr, "shape code 4 has no view"},
        {OBJECTTYPE_FRAME, 0, &typeid(TUKFrameObjectView), "decorative frame"},
        {OBJECTTYPE_DATETIME, 0, &typeid(TUKDateTimeObjectView), "date and time"},
        {OBJECTTYPE_ADDRESS, 0, &typeid(TUKAddressObjectView), "return address"},
        {OBJECTTYPE_GROUP, 0, &typeid(TUKRootGroupObjectView), "a group handed to the factory: a root group view"},
    };
    for (const Case& c : cases) {
        // The shape code is handed over by address and only for OBJECTTYPE_ILLUST; the other kinds
        // get a null pointer and their table value of 0 is not used.
        int item = c.shape;
        LabelObject* object = LabelObjectCreator::objectCreate({0, 0}, {10, 10}, nullptr,
            c.kind == OBJECTTYPE_ILLUST ? &item : nullptr, static_cast<OBJECTTYPE>(c.kind));
        ASSERT_NE(object, nullptr) << c.why;
        TUKObjectViewPtr made = TUKObjectViewFactory::createProductWithObject(object);
        if (c.view == nullptr) {
            EXPECT_EQ(made, nullptr) << c.why;
        } else {
            ASSERT_NE(made, nullptr) << c.why;
            // typeid on a reference to a polymorphic object gives its dynamic type, so the match
            // is exact and a subclass of the expected view would fail.
            const auto& shown = *made;
            EXPECT_EQ(typeid(shown), *c.view) << c.why;
            EXPECT_EQ(made->object(), object);
            TUKObjectViewPtr second = TUKObjectViewFactory::createProductWithObject(object);
            EXPECT_NE(second, made) << "two calls give two views";
            // Both views must be gone before the Release below, which expects the test's own count
            // to be the last one.
            second.reset();
            made.reset();
        }
        EXPECT_EQ(object->Release(), 0u) << c.why << ": every view let go of its count";
    }
    EXPECT_EQ(TUKObjectViewFactory::createProductWithObject(nullptr), nullptr);
}

TEST_F(ObjectViewTest, RootObjectGivesTheRootGroupView)
{
    auto made = TUKObjectViewFactory::createProductWithObject(rootObject);
    // The checked cast comes first and stops the test on a mismatch, so the static cast after it
    // is only reached with the right type.
    ASSERT_NE(dynamic_cast<TUKRootGroupObjectView*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<TUKRootGroupObjectView*>(made.get())->rootObject(), rootObject);
}

} // namespace
