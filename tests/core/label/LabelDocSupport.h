// Helpers of the label document tests: a label holding every kind of object, nested groups, a grey
// picture, a label image, non-zero counters and a default text object.
#pragma once

#include "core/base/Serializer.h"
#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace labeldoc {

// Adds a new object of the kind to the root (counting it) and hands it out; the root holds it.
inline LabelObject* addObject(Label& label, OBJECTTYPE kind, float at, const char* name)
{
    char* text = const_cast<char*>(name);
    LabelObject* object = LabelObjectCreator::objectCreate({at, at}, {at + 20, at + 10}, text, nullptr, kind);
    EXPECT_NE(object, nullptr) << kind;
    if (!object)
        return nullptr;
    EXPECT_EQ(label.getRootLabelObjectRef()->addLabelObject(object, 1), TUK_OK);
    object->Release();
    return object;
}

// A text object; mergeField adds a database field character, which links the label.
inline TextLabelObject* addText(Label& label, const char* text, bool mergeField, float at)
{
    auto* object = static_cast<TextLabelObject*>(addObject(label, OBJECTTYPE_TEXT, at, "Text"));
    std::string content = text;
    if (mergeField)
        content += "\xEF\x82\xA0"; // U+F0A0, field 1
    char* chars = content.data();
    TUKString* string = object->getAttributeTextRef();
    string->initialize(chars, nullptr);
    if (mergeField) {
        int last = string->getAttributeCount() - 1;
        TUKStringAttribute attribute = string->getAtteibute(last, nullptr);
        attribute.setIsCharactor(1);
        string->setAtteibute(last, 1, attribute);
    }
    return object;
}

// Every leaf kind, a group inside a group, a grey picture, a label image, counters and a default text.
inline void fillEveryKind(Label& label, bool linked = false)
{
    TextLabelObject* text = addText(label, "Hello Varnetta", linked, 1);
    auto* picture = static_cast<PictureLabelObject*>(addObject(label, OBJECTTYPE_PICTURE, 2, "Picture"));
    std::vector<unsigned char> grey(6 * 4);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 10);
    EXPECT_EQ(picture->setImageData(grey.data(), static_cast<unsigned int>(grey.size()), 6, 4, PICTURECOLOR_GRAY),
        TUK_OK);
    addObject(label, OBJECTTYPE_BARCODE, 3, "Barcode");
    LabelObject* shape = addObject(label, OBJECTTYPE_ILLUST, 4, "Shape");
    LabelObject* frame = addObject(label, OBJECTTYPE_FRAME, 5, "Frame");
    LabelObject* date = addObject(label, OBJECTTYPE_DATETIME, 6, "Date");
    addObject(label, OBJECTTYPE_ADDRESS, 7, "Address");

    RootLabelObject* root = label.getRootLabelObjectRef();
    LabelObject* inner = nullptr;
    char innerName[] = "Inner";
    EXPECT_EQ(root->groupLabelObject({shape, frame}, &inner, innerName), TUK_OK);
    LabelObject* outer = nullptr;
    char outerName[] = "Outer";
    EXPECT_EQ(root->groupLabelObject({inner, date}, &outer, outerName), TUK_OK);

    const unsigned char image[] = {'P', 'N', 'G', 0, 1, 2, 3, 250};
    EXPECT_EQ(label.setLabelImage(image, sizeof image, 2, 4), TUK_OK);
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 100u + static_cast<unsigned int>(k) * 7);
    label.setDefaultTextID(text->getObjectID());
    char name[] = "62 mm x 29 mm";
    label.setLabelName(name);
    label.setLabelTypeID(10201);
    label.setLabelVersion(3);
    label.setSize({732, 342}, 1.0f);
    label.setMargin({12, 13, 14, 15}, 1.0f);
    label.setLabelMade(LABELMADE_GERMANY);
}

// The label record through a memory writer of exactly its size.
inline std::vector<unsigned char> recordBytes(Label& label)
{
    unsigned long size = 0;
    EXPECT_EQ(label.serialize(nullptr, size), TUK_OK);
    std::vector<unsigned char> bytes(size);
    void* buffer = bytes.data();
    EXPECT_EQ(label.serialize(buffer, size), TUK_OK);
    return bytes;
}

} // namespace labeldoc
