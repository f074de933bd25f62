// The current label read through its document link; one installed document, main thread only.
#include "app/base/TukLabelDocument.h"

#include "app/base/TukComFunc.h"
#include "core/image/TukImageProcessor.h"
#include "core/label/Label.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelProperty.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/label/RootLabelObject.h"
#include "core/labeltype/TUKLabelType.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Not owned: install() only stores the pointer, and the document's destructor clears it.
TukLabelDocument* gDocument = nullptr;

constexpr int kOrientPortrait = 1101;
constexpr int kFolded = 1202;

// Only code 1101 turns the size. Any other value, including the 0 that getLabelRotate gives for no
// label, leaves it as stored.
tagTUKSize orientedSize(const tagTUKSize& s, int orientation)
{
    return orientation == kOrientPortrait ? tagTUKSize{s.height, s.width} : s;
}

// Margins turned to the orientation; a folded label's printable half gets the gap in the middle as margin.
tagTUKMargin orientedMargin(const tagTUKSize& s, const tagTUKMargin& m, int orientation, bool folded)
{
    // Work on a copy: the turned sides below are read from m, so no assignment can overwrite a
    // side that a later one needs.
    tagTUKMargin r = m;
    if (orientation == kOrientPortrait) {
        r.top = m.left;
        r.bottom = m.right;
        r.right = m.bottom;
        r.left = m.top;
        if (folded) {
            // The turned label's vertical extent is the stored width, so the half is measured
            // there, less the left and right margins that have just become top and bottom.
            const float g = (s.width - m.left - m.right) / 2;
            r.top += g;
            r.bottom += g;
        }
    } else if (folded) {
        const float g = (s.height - m.top - m.bottom) / 2;
        r.top += g;
        r.bottom += g;
    }
    return r;
}

} // namespace

TukLabelDocument* TukLabelDocument::current()
{
    return gDocument;
}

// Replaces the pointer without destroying the document that was installed before.
void TukLabelDocument::install(TukLabelDocument* document)
{
    gDocument = document;
}

Label* TukLabelDocument::currentLabel()
{
    return gDocument != nullptr ? gDocument->labelLink().currentLabel() : nullptr;
}

TukLabelDocument::~TukLabelDocument()
{
    // A document that has already been replaced must not take its successor out of use when it is
    // destroyed.
    if (gDocument == this)
        gDocument = nullptr;
}

bool TukLabelDocument::checkDatabaseConnect() const
{
    return labelLink().hasLabel() && labelLink().isDBConnected();
}

// ---- Geometry ----

tagTUKSize TukLabelDocument::getLabelSizeDidOrient(float zoom) const
{
    // Stored dots are 300 to the inch and points 72, so at zoom 1 the scale is 0.24 and 600 dots
    // become 144 points.
    return orientedSize(labelLink().paperSize(zoom * 72.0f / 300.0f), labelLink().orientation());
}

// Unlike the size and area functions, this takes the finished scale, not a zoom. To match
// getLabelSizeDidOrient(zoom), pass zoom * 72 / 300; passing the zoom itself gives margins in
// another unit.
tagTUKMargin TukLabelDocument::getLabelMarginSizeDidOrient(float scale) const
{
    return orientedMargin(labelLink().paperSize(scale), labelLink().margin(scale), labelLink().orientation(),
        labelLink().folding() == kFolded);
}

// The fold comes from the caller and may differ from the label's own folding, so the area can be
// asked for either way.
QRectF TukLabelDocument::getLabelAreaSizeDidOrient(float zoom, int fold) const
{
    const float scale = zoom * 72.0f / 300.0f;
    return labelArea(labelLink().paperSize(scale), labelLink().margin(scale), labelLink().orientation(), fold);
}

// Works on unturned paper and margins and turns them itself, so passing values from the DidOrient
// functions would turn them twice. For a folded label the result is the lower half of the
// printable area.
QRectF TukLabelDocument::labelArea(const tagTUKSize& paper, const tagTUKMargin& margin, int orientation, int fold)
{
    tagTUKMargin m = margin;
    const bool folded = fold == kFolded;
    QRectF area;
    if (orientation == kOrientPortrait) {
        if (folded)
            m.left = m.right = std::max(m.left, m.right);
        area = QRectF(m.top, m.left, paper.height - m.top - m.bottom, paper.width - m.left - m.right);
    } else {
        // Equal margins above and below put the middle of the area on the middle of the paper.
        // With paper 400 x 200 and margins left 10, right 20, top 6, bottom 8, both become 8 and
        // the area is 370 x 184 at (10, 8).
        if (folded)
            m.top = m.bottom = std::max(m.top, m.bottom);
        area = QRectF(m.left, m.top, paper.width - m.left - m.right, paper.height - m.top - m.bottom);
    }
    if (folded) {
        // The move uses the full height, so it must come before the halving. In that example the
        // top goes from 8 to 8 + 92 = 100, the fold line of the 200 high paper, and the height
        // then becomes 92.
        area.moveTop(area.top() + area.height() / 2);
        area.setHeight(area.height() / 2);
    }
    return area;
}

tagTUKSize TukLabelDocument::getLabelSizeDidOrient(float zoom, Label* label)
{
    // No label gives an empty size, as the margin and area versions below give empty results.
    if (label == nullptr)
        return {};
    return orientedSize(label->getSize(zoom * 72.0f / 300.0f), getLabelRotate(label));
}

tagTUKMargin TukLabelDocument::getLabelMarginSizeDidOrient(float scale, Label* label)
{
    if (label == nullptr)
        return {};
    return orientedMargin(label->getSize(scale), label->getMargin(scale), getLabelRotate(label),
        getLabelFold(label) == kFolded);
}

QRectF TukLabelDocument::getLabelAreaSizeDidOrient(float zoom, int fold, Label* label)
{
    if (label == nullptr)
        return {};
    const float scale = zoom * 72.0f / 300.0f;
    return labelArea(label->getSize(scale), label->getMargin(scale), getLabelRotate(label), fold);
}

int TukLabelDocument::getLabelFold() const
{
    return labelLink().folding();
}

int TukLabelDocument::getLabelFold(Label* label)
{
    return label != nullptr ? static_cast<int>(label->getLabelPropertyRef()->getFolding()) : 0;
}

int TukLabelDocument::getLabelRotate() const
{
    return labelLink().orientation();
}

int TukLabelDocument::getLabelRotate(Label* label)
{
    return label != nullptr ? static_cast<int>(label->getLabelPropertyRef()->getOrientation()) : 0;
}

unsigned char TukLabelDocument::getLabelRotation() const
{
    if (!labelLink().hasLabel())
        return 0;
    // The rotation flag belongs to the label type, not the label, so it is looked up by type ID; a
    // type that is not found counts as 0.
    const std::optional<DocLabelType> type = settingsLink().labelType(labelLink().labelTypeID());
    return type ? type->rotation : 0;
}

unsigned char TukLabelDocument::getLabelRotation(Label* label)
{
    if (label == nullptr)
        return 0;
    const std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(label->getLabelTypeID());
    return type != nullptr ? type->getLabelRotation() : 0;
}

// Hands out the root's own list, not a copy, so it changes with the label and must not be deleted.
// Null means no label or no root, which differs from an empty list.
std::vector<LabelObject*>* TukLabelDocument::getLabelObjects() const
{
    return getLabelObjects(labelLink().currentLabel());
}

std::vector<LabelObject*>* TukLabelDocument::getLabelObjects(Label* label)
{
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    return root != nullptr ? root->getObjectsRef() : nullptr;
}

std::size_t TukLabelDocument::getLabelObjectCount() const
{
    return getLabelObjectCount(labelLink().currentLabel());
}

std::size_t TukLabelDocument::getLabelObjectCount(Label* label)
{
    const std::vector<LabelObject*>* objects = getLabelObjects(label);
    return objects != nullptr ? objects->size() : 0;
}

LabelObject* TukLabelDocument::getObjectFromUUID(const tagTUKObjectID& id) const
{
    // Empty slots are skipped, and the first match in list order is returned.
    if (const std::vector<LabelObject*>* objects = getLabelObjects())
        for (LabelObject* object : *objects)
            if (object != nullptr && object->getObjectID() == id)
                return object;
    return nullptr;
}

LabelObject* TukLabelDocument::getObjectFromUUID(const QByteArray& id) const
{
    tagTUKObjectID bytes;
    // The length must be exact before the copy below: a shorter array would be read past its end,
    // and a longer one is not an identifier.
    if (id.size() != static_cast<qsizetype>(sizeof bytes.bytes))
        return nullptr;
    std::memcpy(bytes.bytes, id.constData(), sizeof bytes.bytes);
    return getObjectFromUUID(bytes);
}

bool TukLabelDocument::changeLabelObjectOrderSingle(short from, short to)
{
    Label* label = labelLink().currentLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    const std::vector<LabelObject*>* objects = getLabelObjects(label);
    if (root == nullptr || from < 0 || static_cast<std::size_t>(from) >= objects->size())
        return false;
    // The root moves objects by identifier, so the index is first turned into a list of one. The
    // target index is passed on unchecked here, and the root's status decides the result.
    const std::vector<tagTUKObjectID> moved{(*objects)[static_cast<std::size_t>(from)]->getObjectID()};
    return root->changeLabelObjectOrderAtIndex(moved, to) == TUK_OK;
}

tagTUKObjectID TukLabelDocument::getDefaultTextID() const
{
    const Label* label = labelLink().currentLabel();
    return label != nullptr ? label->getDefaultTextID() : tagTUKObjectID{};
}

void TukLabelDocument::setDefaultTextID(const tagTUKObjectID& id)
{
    if (Label* label = labelLink().currentLabel())
        label->setDefaultTextID(id);
}

// ---- Pictures ----

void TukLabelDocument::setImage(PictureLabelObject* object, const QImage& image, int sourceType)
{
    if (object == nullptr || image.isNull())
        return;
    const qsizetype w = image.width();
    const qsizetype h = image.height();
    // Keeps w * h * 3, the size of the RGB buffer, within an int. For a height of 30000 the widest
    // picture accepted is 23860; a larger one leaves the object as it was. The division is sound
    // because a non-null image has at least one row.
    if (w > std::numeric_limits<int>::max() / 3 / h)
        return;
    QByteArray grey(w * h, '\xff');
    if (image.format() == QImage::Format_Grayscale8) {
        // Copied row by row because QImage pads its rows to four bytes: a grey picture 10 pixels
        // wide has 12-byte rows, while the buffer here has none of that padding.
        for (qsizetype y = 0; y < h; ++y)
            std::memcpy(grey.data() + y * w, image.constScanLine(static_cast<int>(y)), static_cast<size_t>(w));
    } else {
        // Every other layout (palettes and one-bit pictures included) goes through RGB, so none turns blank.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray packed(w * h * 3, '\0');
        // The same padding applies to RGB: 10 pixels take 30 bytes here but 32 in the QImage.
        for (qsizetype y = 0; y < h; ++y)
            std::memcpy(packed.data() + y * w * 3, rgb.constScanLine(static_cast<int>(y)), static_cast<size_t>(w * 3));
        TukImageProcessor::convertTo8BitGray(reinterpret_cast<unsigned char*>(grey.data()),
            reinterpret_cast<const unsigned char*>(packed.constData()), static_cast<unsigned>(w),
            static_cast<unsigned>(h), PICTURECOLOR_RGB);
    }
    // The source type is set only if the object has a property; the pixels are stored either way.
    if (PictureProperty* property = object->getProperty())
        property->setSourceType(static_cast<SOURCETYPE>(sourceType));
    object->setImageData(reinterpret_cast<const unsigned char*>(grey.constData()), static_cast<unsigned>(grey.size()),
        static_cast<unsigned>(w), static_cast<unsigned>(h), PICTURECOLOR_GRAY);
}

QImage TukLabelDocument::alphaRemoveGrayImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // The target is the picture's own width and height, so the call serves for the conversion and
    // not for scaling.
    return TukComFunc::resizeImageFit(image, image.width(), image.height(), false, true, Qt::SmoothTransformation);
}

QImage TukLabelDocument::getFlipImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // Mirrored top to bottom only, which is not a half turn: left stays left.
    return alphaRemoveGrayImage(image).mirrored(false, true);
}
