// TUKBarcodeObjectView: making the barcode through the core (record, output form, bar reduction), drawing it or
// its error text turned with the object, merge-field drops, serial numbers and the readable-text fonts. The
// undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKBarcodeObjectView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/TukTextLayout.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/base/MemoryManager.h"
#include "core/label/BarcodeCreator.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/LabelResolution.h"

#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace {

constexpr char16_t kFirstFieldChar = 0xF0A0;
constexpr char16_t kLastFieldChar = 0xF0B6;
// Field positions kept per barcode (one more than the fields it may hold, as the stored records do).
constexpr int kMaxFieldLocations = 4;

bool isFieldChar(QChar c)
{
    return c.unicode() >= kFirstFieldChar && c.unicode() <= kLastFieldChar;
}

// The bitmap's size in points from its own resolution (72 when it names none).
QSizeF bitmapPointSize(const QImage& image)
{
    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72.0;
    return {image.width() * 72.0 / dpi, image.height() * 72.0 / dpi};
}

QString utf8(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

TUKBarcodeObjectView::TUKBarcodeObjectView(BarcodeLabelObject* object)
    : TUKObjectView(object)
{
    defaultFontSettings();
    updataImageWithScale(1.0);
}

TUKBarcodeObjectView::~TUKBarcodeObjectView() = default;

BarcodeLabelObject* TUKBarcodeObjectView::typedObject() const
{
    return static_cast<BarcodeLabelObject*>(object());
}

BarcodeProperty* TUKBarcodeObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

// ---- data text and database fields ----

std::int64_t TUKBarcodeObjectView::countDataBaseFieldID() const
{
    const BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return 0;
    const QString text = utf8(property->getText());
    return std::count_if(text.cbegin(), text.cend(), isFieldChar);
}

std::optional<TukAttributedString> TUKBarcodeObjectView::getTextWithNString() const
{
    const BarcodeProperty* property = typedProperty();
    if (property == nullptr || property->getText() == nullptr)
        return std::nullopt;
    return TukAttributedString(utf8(property->getText()));
}

void TUKBarcodeObjectView::setTextWithNString(const TukAttributedString& text)
{
    BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    QByteArray bytes = text.string().toUtf8();
    char* data = bytes.data();
    property->setText(data);
    updataImageWithScale(1.0);
    setNeedsDisplay(true);
}

void TUKBarcodeObjectView::setViewSelected(bool selected)
{
    mAcceptsDrops = selected;
    TUKObjectView::setViewSelected(selected);
}

Qt::DropAction TUKBarcodeObjectView::draggingEntered(const QMimeData* data, Qt::DropActions allowed) const
{
    const TUKRootGroupObjectView* root = rootGroupView();
    const bool single = root == nullptr || root->countSelectedObjectViews() <= 1;
    if (viewSelected() && single && data != nullptr && data->hasText() && allowed.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool TUKBarcodeObjectView::draggingEntered(const QMimeData* data) const
{
    return draggingEntered(data, Qt::CopyAction) == Qt::CopyAction;
}

bool TUKBarcodeObjectView::performDragOperation(const QMimeData* data)
{
    if (!viewSelected())
        return false;
    const QString text = data != nullptr ? data->text() : QString();
    if (text.size() != 1)
        return true;
    if (const TukAppServices* app = TukAppServices::instance())
        setSelectDBRecord(app->mSelectRecordIndex());
    QVariantMap info;
    info.insert(QString::fromLatin1(TukNoteKey::fieldID), static_cast<int>(text.at(0).unicode()));
    info.insert(QString::fromLatin1(TukNoteKey::objectID), objectIDToData(objectID()));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectFieldIDNotification),
        QVariant(), info);
    return true;
}

// ---- making the barcode ----

int TUKBarcodeObjectView::changePropertySetting(double scale)
{
    return updataImageWithScale(scale);
}

int TUKBarcodeObjectView::updataImageWithScale(double scale)
{
    return updateBarcodeImageWithScale(scale, TukOutputMode::currentTarget(*this, mMode.target));
}

void TUKBarcodeObjectView::releaseImages()
{
    mShapes.reset();
    mBitmap = QImage();
    mImageSize = QSizeF();
    mIsPostscript = false;
}

void TUKBarcodeObjectView::rebuildFieldLocations()
{
    BarcodeProperty* property = typedProperty();
    std::vector<int>* locations = property->getDBFieldLocationsRef();
    locations->clear();
    const QString text = utf8(property->getText());
    for (qsizetype i = 0; i < text.size() && locations->size() < kMaxFieldLocations; ++i)
        if (isFieldChar(text.at(i)))
            locations->push_back(static_cast<int>(i));
}

DatabaseTable* TUKBarcodeObjectView::recordTable(const TukOutputMode& mode) const
{
    // Printing fills the fields from the printed label's database, the canvas from the current one.
    const TUKRootGroupObjectView* root = rootGroupView();
    Database* database = nullptr;
    if (mode.printing() && root != nullptr) {
        database = root->printDataBase();
    } else {
        DatabaseManager* manager = TukAppServices::databaseManager();
        database = manager != nullptr ? manager->getDatabase() : nullptr;
    }
    return database != nullptr && database->getTableCount() > 0 ? database->getDatabaseTableAtIndex(0) : nullptr;
}

// The object's whole record (data, symbology, sizes, fonts, serial number), the data text the record fills in and
// the output's settings: a barcode made from the same bytes is the same barcode.
QByteArray TUKBarcodeObjectView::makingKey(DatabaseTable* table, std::int64_t record, double scale,
    double coreScale, float reduction, std::optional<std::wstring>& dataText) const
{
    BarcodeLabelObject* barcode = typedObject();
    // The data text first: a barcode made without a key is still made from it.
    const bool withRecord = table != nullptr && record >= 0 && record < table->recordCount();
    wchar_t* data = barcode->createDataText(withRecord ? table : nullptr, static_cast<unsigned int>(record));
    dataText.reset();
    if (data != nullptr) {
        dataText.emplace(data);
        MemoryManager::free(data);
    }
    QByteArray key;
    unsigned long size = 0;
    void* none = nullptr;
    if (barcode->serialize(none, size) != TUK_OK || size == 0 || size > (1ul << 20))
        return {};
    key.resize(static_cast<qsizetype>(size));
    void* buffer = key.data();
    if (barcode->serialize(buffer, size) != TUK_OK)
        return {};
    if (dataText.has_value())
        key.append(reinterpret_cast<const char*>(dataText->data()),
            static_cast<qsizetype>(dataText->size() * sizeof(wchar_t)));
    int resolution = 0;
    currentLabelResolution(resolution);
    const double settings[] = {static_cast<double>(mMode.target), mMode.printerResolution, scale, coreScale, reduction,
        static_cast<double>(resolution), withRecord ? 1.0 : 0.0};
    key.append(reinterpret_cast<const char*>(settings), sizeof settings);
    return key;
}

int TUKBarcodeObjectView::updateBarcodeImageWithScale(double scale, TukDrawTarget target)
{
    mMode = TukOutputMode::of(*this, target);
    mMadeAtScale = scale;
    BarcodeLabelObject* barcode = object() != nullptr ? typedObject() : nullptr;
    BarcodeProperty* property = typedProperty();
    if (barcode == nullptr || property == nullptr) {
        releaseImages();
        mMadeFrom.clear();
        return kTukUpdateBarcodeFailed;
    }
    rebuildFieldLocations();

    const int type = property->getBarcodeType();
    // The kit lays bars out on whole dots of the label's resolution, so a barcode made at the zoom would differ
    // from the printed one: the canvas and the print copy make it at scale 1 and draw it through the zoom or the
    // printer's transform; a print image keeps the scale asked.
    double coreScale = mMode.target == TukDrawTarget::PrintImage ? scale : 1.0;
    const bool maxiCode = type == BARCODETYPE_MAXICODE;
    if (maxiCode)
        coreScale = 1.0;
    const bool vector = mMode.printing() || (property->getReadableText() != 0 && barTypeSupportShowText(type));
    const float reduction = mMode.forPaper() ? tukBarEdgeReductionMm(mMode.printerResolution) : 0.0f;

    DatabaseTable* table = recordTable(mMode);
    const std::int64_t record = selectDBRecord();
    // Printing remakes every barcode for every label; most are the same each time.
    std::optional<std::wstring> dataText;
    QByteArray key = makingKey(table, record, scale, coreScale, reduction, dataText);
    if (!key.isEmpty() && key == mMadeFrom)
        return mMadeResult;
    releaseImages();
    mMadeFrom = std::move(key);
    mMadeResult = makeBarcode(dataText, coreScale, reduction, vector, maxiCode, scale);
    return mMadeResult;
}

std::optional<QByteArray> TUKBarcodeObjectView::writeBarcode(const std::optional<std::wstring>& dataText,
    double coreScale, float reduction, bool vector)
{
    BarcodeLabelObject* barcode = typedObject();
    // The vector form is taken as the kit's shapes on screen and on paper alike, so both draw it with the same
    // code (the readable text fitted the same way); a bitmap where the screen shows no readable text.
    const unsigned char form = vector ? BarcodeCreator::kShapesOutput : 0;
    const wchar_t* text = dataText.has_value() ? dataText->c_str() : nullptr;
    const auto make = [&](void* const& buffer, unsigned long& size) {
        return barcode->imageWithDataText(form, text, buffer, size, static_cast<float>(coreScale), reduction);
    };
    // The kit writes straight into the buffer kept from the last barcode and asks for more only when it is too
    // short: a size query first would make every barcode twice.
    constexpr unsigned long kMaxImageBytes = 256ul * 1024 * 1024;
    constexpr qsizetype kFirstBuffer = 16 * 1024;
    if (mOutput.size() < kFirstBuffer)
        mOutput.resize(kFirstBuffer);
    unsigned long size = static_cast<unsigned long>(mOutput.size());
    void* buffer = mOutput.data();
    TUKSTATUS made = make(buffer, size);
    if (made != TUK_OK && size > static_cast<unsigned long>(mOutput.size())) {
        if (size > kMaxImageBytes)
            return std::nullopt;
        mOutput.resize(static_cast<qsizetype>(size));
        size = static_cast<unsigned long>(mOutput.size());
        buffer = mOutput.data();
        made = make(buffer, size);
    }
    if (made != TUK_OK)
        return std::nullopt;
    return QByteArray::fromRawData(mOutput.constData(),
        static_cast<qsizetype>(std::min<unsigned long>(size, static_cast<unsigned long>(mOutput.size()))));
}

int TUKBarcodeObjectView::makeBarcode(const std::optional<std::wstring>& dataText, double coreScale, float reduction,
    bool vector, bool maxiCode, double scale)
{
    const std::optional<QByteArray> written = writeBarcode(dataText, coreScale, reduction, vector);
    if (!written.has_value())
        return kTukUpdateBarcodeFailed;
    const QByteArray& bytes = *written;
    if (bytes.isEmpty())
        return kTukUpdateOK;

    if (vector) {
        // No SVG text is written or read: pages of many labels draw the kit's shapes as they come.
        mShapes = TukBarcodeShapes::fromKitShapes(bytes);
        const QSizeF millimetres = mShapes.has_value() ? mShapes->sizeMm() : QSizeF();
        // What the core handed back and cannot be drawn is a failure too, not an empty success.
        if (millimetres.isEmpty()) {
            releaseImages();
            return kTukUpdateBarcodeFailed;
        }
        mIsPostscript = true;
        mImageSize = millimetres * (72.0 / 25.4);
        if (!mMode.forPaper())
            mImageSize *= scale / coreScale;
        return kTukUpdateOK;
    }
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull())
        return kTukUpdateBarcodeFailed;
    QSizeF points = bitmapPointSize(image);
    if (maxiCode && scale != 1.0) {
        // Made at scale 1 and enlarged dot for dot, so the hexagons stay as the kit drew them.
        const QSize pixels(std::max(1, static_cast<int>(points.width() * scale)),
            std::max(1, static_cast<int>(points.height() * scale)));
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        points = QSizeF(pixels);
    } else {
        points *= scale / coreScale;
    }
    mBitmap = image;
    mImageSize = points;
    return kTukUpdateOK;
}

// ---- drawing ----

void TUKBarcodeObjectView::paint(QPainter& painter, TukDrawTarget target)
{
    if (object() == nullptr)
        return;
    const double scale = zoomScale();
    if (TukOutputMode::of(*this, target) != mMode || scale != mMadeAtScale)
        updateBarcodeImageWithScale(scale, target);
    const QSizeF size = frame().size();
    if (!hasBarcodeImage()) {
        if (!TukOutputMode::of(*this, target).printing())
            drawErrorStringWithRect(painter, size, TukLocalizedString("STR_BARCODEERROR"), rotated());
        return;
    }
    drawBarcodeImageWithRect(painter, size, rotated());
}

void TUKBarcodeObjectView::drawBarcodeImageWithRect(QPainter& painter, const QSizeF& size, int) const
{
    // The barcode stands upright in the unturned frame, from its top-left corner, at its own size.
    const QRectF target(QPointF(0, 0), mImageSize);
    const QTransform upright = contentTransform();
    // A barcode larger than its object shows what fits, on screen and on paper alike. One that fits sets no clip
    // and is put back by hand: a PDF page writes a clip and a restored state at once, a changed transform only
    // before it draws again.
    const QRectF frameBox(QPointF(0, 0), size);
    bool clipped = !frameBox.contains(upright.mapRect(target));
    // The part of the barcode the box shows, upright; exact only for quarter turns.
    const bool quarterTurned = (upright.m12() == 0 && upright.m21() == 0) || (upright.m11() == 0 && upright.m22() == 0);
    const QRectF visible = upright.inverted().mapRect(frameBox);
    // On paper, a barcode that shows nothing beyond its box but rectangles (the readable text under the bars
    // being hidden) has those cut to the box instead: a clip is a path a page writes again with every later state.
    const bool cut = clipped && quarterTurned && mShapes.has_value() && mMode.forPaper()
        && mShapes->fitsWhenCut(target, visible, painter.font());
    clipped = clipped && !cut;
    const QTransform transform = painter.worldTransform();
    const QPainter::RenderHints hints = painter.renderHints();
    if (clipped) {
        painter.save();
        painter.setClipRect(frameBox, Qt::IntersectClip);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setTransform(upright, true);
    if (cut) {
        mShapes->renderCut(painter, target, visible);
    } else if (mShapes.has_value()) {
        mShapes->render(painter, target, clipped ? std::optional<QRectF>(visible) : std::nullopt);
    } else if (!mBitmap.isNull()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        painter.drawImage(target, mBitmap);
        painter.restore();
    }
    if (clipped) {
        painter.restore();
        return;
    }
    painter.setWorldTransform(transform);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
    painter.setRenderHints(hints);
}

void TUKBarcodeObjectView::drawErrorStringWithRect(QPainter& painter, const QSizeF& size, const QString& message,
    int rotate) const
{
    TukTextAttributes attributes;
    attributes.font = TukFontManager::userFontOfSize(12.0 * zoomScale());
    attributes.alignment = Qt::AlignHCenter;
    TukAttributedString text(message, attributes);
    // The text area is the unturned frame; turned by a quarter its sides swap.
    QRectF area;
    double centringHeight = 0;
    if (rotate == 0 || rotate == 180) {
        area = QRectF(QPointF(0, 0), size);
        centringHeight = size.height();
    } else if (rotate == 90 || rotate == 270) {
        area = QRectF(0, 0, size.height(), size.width());
        centringHeight = size.width();
    }
    if (area.isEmpty())
        return;
    if (AttributedFont::isFontSizeOverRect(text, area))
        AttributedFont::smallFontSizeInRect(text, area, 1.0, 0.1);
    const double measured = TukTextLayout(text, area.width()).height();
    const double offsetY = std::max(0.0, (centringHeight - measured) / 2);
    AttributedDraw::drawTextStringRect(text, painter, area, rotate, offsetY);
}

bool TUKBarcodeObjectView::barTypeSupportShowText(int barcodeType)
{
    switch (barcodeType) {
    case BARCODETYPE_MAXICODE:
    case BARCODETYPE_PDF417:
    case BARCODETYPE_DATAMATRIX:
    case BARCODETYPE_QRCODE:
    case BARCODETYPE_DATABAR_STACKED:
    case BARCODETYPE_DATABAR_STACKED_OMNI:
    case BARCODETYPE_DATABAR_EXPANDED_STACKED:
        return false;
    default:
        return true;
    }
}

// ---- serial numbers ----

bool TUKBarcodeObjectView::isEnableSerial() const
{
    const BarcodeProperty* property = typedProperty();
    return property != nullptr && property->getSerialization() != 0;
}

void TUKBarcodeObjectView::backupSerialNumber(TukSerialSnapshots& snapshot)
{
    if (isEnableSerial())
        snapshot.append({typedProperty()->getStartNumber(), objectID()});
}

void TUKBarcodeObjectView::restoreSerialNumber(const TukSerialSnapshots& snapshot, bool)
{
    if (!isEnableSerial())
        return;
    if (const TukSerialSnapshot* entry = tukFindSerialSnapshot(snapshot, objectID()))
        typedProperty()->setStartNumber(entry->startNumber);
}

void TUKBarcodeObjectView::countUpSerialNumber(bool isUpdate)
{
    countUpSerialNumberAtCount(1, isUpdate);
}

bool TUKBarcodeObjectView::printsSerialNumber() const
{
    const BarcodeProperty* p = typedProperty();
    if (!isEnableSerial() || p->getReplaceString() == nullptr || p->getText() == nullptr)
        return false;
    const QString replace = QString::fromUtf8(p->getReplaceString());
    return !replace.isEmpty() && QString::fromUtf8(p->getText()).contains(replace);
}

void TUKBarcodeObjectView::countUpSerialNumberAtCount(std::int64_t count, bool)
{
    // A number that is not printed is not used up.
    if (!printsSerialNumber())
        return;
    BarcodeProperty* p = typedProperty();
    p->setStartNumber(tukSerialCountUp(p->getStartNumber(), count, p->getIncrement()));
}

// ---- fonts of the readable text ----

void TUKBarcodeObjectView::defaultFontSettings()
{
    BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    const double size = property->getFontSize();
    // Plain calls, not a pointer to a member of the property's second base: GCC's vptr check misreads such a
    // call through the adjusted object pointer.
    if (property->getFontName() == nullptr || property->getFontName()[0] == '\0') {
        QByteArray family = TukFontManager::userFontOfSize(size).family.toUtf8();
        char* text = family.data();
        property->setFontName(text);
    }
    if (property->getFullFontName() != nullptr && property->getFullFontName()[0] != '\0')
        return;
    const int style = property->getFontStyle();
    std::optional<TukFont> font;
    if (style >= 0 && style <= 3)
        font = TukComFunc::fontWithFontFullName(utf8(property->getFontName()), 1.0, style >= 2, style % 2 == 1);
    QByteArray name = (font ? font->postScriptName : TukFontManager::userFontOfSize(size).postScriptName).toUtf8();
    char* text = name.data();
    property->setFullFontName(text);
}

void TUKBarcodeObjectView::setFullFontName()
{
    const BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    const QString family = utf8(property->getFontName());
    const double size = property->getFontSize();
    const int style = property->getFontStyle();
    std::optional<TukFont> font;
    if (style >= 1 && style <= 3)
        font = TukComFunc::fontWithFontName(family, size, style >= 2, style % 2 == 1);
    if (!font)
        font = TukComFunc::fontWithFontName(family, size, false, false);
    if (font)
        setUndoFullFontName(font->postScriptName);
}

void TUKBarcodeObjectView::applyFontName(const QString& familyName)
{
    setUndoFontName(familyName);
    setFullFontName();
    doUpdate();
}

void TUKBarcodeObjectView::applyFontSize(double size)
{
    // The stored size is a 16-bit whole number of points.
    const double clamped = std::isfinite(size) ? std::clamp(size, 0.0, 65535.0) : 0.0;
    setUndoFontSize(static_cast<unsigned short>(clamped));
    doUpdate();
}

void TUKBarcodeObjectView::applyFontBold(bool on)
{
    const BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    const bool italic = property->getFontStyle() == 1 || property->getFontStyle() == 3;
    setUndoFontStyle(on ? (italic ? 3 : 2) : (italic ? 1 : 0));
    setFullFontName();
    doUpdate();
}

void TUKBarcodeObjectView::applyFontItalic(bool on)
{
    const BarcodeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    const bool bold = property->getFontStyle() == 2 || property->getFontStyle() == 3;
    setUndoFontStyle(on ? (bold ? 3 : 1) : (bold ? 2 : 0));
    setFullFontName();
    doUpdate();
}

void TUKBarcodeObjectView::applyFontPlacementH(int placement)
{
    setUndoPlacementH(placement);
    doUpdate();
}

// ---- labels of base resolution 96 ----

void TUKBarcodeObjectView::swapFontName(LabelObject* object)
{
    if (object == nullptr || object->getType() != OBJECTTYPE_BARCODE)
        return;
    BarcodeProperty* property = static_cast<BarcodeLabelObject*>(object)->getProperty();
    if (property == nullptr)
        return;
    const TukFont user = TukFontManager::userFontOfSize(property->getFontSize());
    if (property->getFontName() != nullptr) {
        const std::optional<TukFont> font = TukFontManager::fontWithName(utf8(property->getFontName()), 1.0);
        QByteArray bytes = (font ? font->family : user.family).toUtf8();
        char* text = bytes.data();
        property->setFontName(text);
    }
    if (property->getFullFontName() != nullptr) {
        const std::optional<TukFont> font = TukFontManager::fontWithName(utf8(property->getFullFontName()), 1.0);
        QByteArray bytes = (font ? font->postScriptName : user.postScriptName).toUtf8();
        char* text = bytes.data();
        property->setFullFontName(text);
    }
}

void TUKBarcodeObjectView::swapFieldIDCode(LabelObject* object)
{
    if (object == nullptr || object->getType() != OBJECTTYPE_BARCODE)
        return;
    BarcodeProperty* property = static_cast<BarcodeLabelObject*>(object)->getProperty();
    if (property == nullptr)
        return;
    QString text = utf8(property->getText());
    const std::vector<int>* locations = property->getDBFieldLocationsRef();
    if (text.isEmpty() || locations->empty())
        return;
    for (const int at : *locations)
        if (at >= 0 && at < text.size())
            text[at] = QChar(static_cast<char16_t>(text.at(at).unicode() | 0xF000));
    QByteArray bytes = text.toUtf8();
    char* data = bytes.data();
    property->setText(data);
}
