// The text base view: font fields and commands with undo, the drawn string and the layered drawing.
#include "app/canvas/TUKTextBaseView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukShownText.h"
#include "app/canvas/text/TukTextLayout.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/PropertyFieldGroups.h"
#include "core/text/TUKString.h"

#include <QPainter>

namespace {

// Keeps a text's font settings both in fields and in the attributes of the string, and draws that
// string. A font command changes a copy of the whole text and passes it to doUpdateText, which
// records the old text, stores the new one and rereads the fields from its first character; a
// doApply step then records and sets the field itself. Each stored change ends in upDataFontData,
// which hands the text to the subclass and asks for a redraw. Drawing works on a separate copy
// with merge fields filled in and fonts scaled, and takes its layout from a one-entry cache that
// the clipping test also reads.
QString kFontNameKey() { return QStringLiteral("fontName"); }

} // namespace

const DatabaseTable* TUKTextBaseView::firstTable(Database* database)
{
    if (database == nullptr || database->getTableCount() == 0)
        return nullptr;
    return &database->getTables()[0];
}

// Applies just the keys that are present, each as a command of its own. The order counts where a
// view keeps several keys in one field, as TUKTextBaseView does with the underline keys: the last
// one present decides.
void TUKObjectViewFontProtocol::applyFontAttributes(TUKObjectViewFontProtocol& view, const QVariantMap& info)
{
    auto has = [&info](const char* key) { return info.contains(QString::fromLatin1(key)); };
    auto flag = [&info](const char* key) { return info.value(QString::fromLatin1(key)).toBool(); };
    if (info.contains(kFontNameKey()))
        view.applyFontName(info.value(kFontNameKey()).toString());
    if (has("fontSize"))
        view.applyFontSize(info.value(QStringLiteral("fontSize")).toFloat());
    if (has("fontBold"))
        view.applyFontBold(flag("fontBold"));
    if (has("fontItalic"))
        view.applyFontItalic(flag("fontItalic"));
    if (has("fontDecoCharShadow"))
        view.applyFontDecoCharShadow(flag("fontDecoCharShadow"));
    if (has("fontDecoCharHollow"))
        view.applyFontDecoCharHollow(flag("fontDecoCharHollow"));
    if (has("fontDecoCharFrame"))
        view.applyFontDecoCharFrame(flag("fontDecoCharFrame"));
    if (has("fontUnderLine"))
        view.applyFontUnderLine(flag("fontUnderLine"));
    if (has("fontDobleUnderLine"))
        view.applyFontDobleUnderLine(flag("fontDobleUnderLine"));
    if (has("fontCancelLine"))
        view.applyFontCancelLine(flag("fontCancelLine"));
    if (has("fontDobleCancelLine"))
        view.applyFontDobleCancelLine(flag("fontDobleCancelLine"));
    if (has("fontReversal"))
        view.applyFontReversal(flag("fontReversal"));
    // One key serves both directions and the number range picks the command: 102 goes to the
    // horizontal placement, 202 to the vertical one, and a value outside both ranges is ignored.
    if (has("fontPosition")) {
        const int position = info.value(QStringLiteral("fontPosition")).toInt();
        if (position >= 101 && position <= 103)
            view.applyFontPlacementH(position);
        else if (position >= 201 && position <= 203)
            view.applyFontPlacementV(position);
    }
}

// Plain setters.

void TUKTextBaseView::setFontName(const QString& name)
{
    mFontName = name;
    if (mTextData) {
        AttributedFont::applyFontName(*mTextData, name);
        // Bold and italic are put on the text again after the name, so that its style agrees with
        // the fields whatever the new font brought with it.
        AttributedFont::applyFontBold(*mTextData, mFontBold);
        AttributedFont::applyFontItalic(*mTextData, mFontItalic);
    }
}

void TUKTextBaseView::setFontSize(double size)
{
    mFontSize = size;
    if (mTextData)
        AttributedFont::applyFontSize(*mTextData, size);
}

void TUKTextBaseView::setFontBold(bool on)
{
    mFontBold = on;
    if (mTextData)
        AttributedFont::applyFontBold(*mTextData, on);
}

void TUKTextBaseView::setFontItalic(bool on)
{
    mFontItalic = on;
    if (mTextData)
        AttributedFont::applyFontItalic(*mTextData, on);
}

void TUKTextBaseView::setFontCharDeco(int deco)
{
    mFontCharDeco = deco;
    if (mTextData)
        AttributedFont::applyFontCharDeco(*mTextData, deco);
}

void TUKTextBaseView::setFontUnderLine(int style)
{
    mFontUnderLine = style;
    if (mTextData)
        AttributedFont::applyFontUnderStyle(*mTextData, style);
}

void TUKTextBaseView::setFontCancelLine(int style)
{
    mFontCancelLine = style;
    if (mTextData)
        AttributedFont::applyFontCancelStyle(*mTextData, style);
}

void TUKTextBaseView::setFontReversal(bool on)
{
    mFontReversal = on;
    if (mTextData)
        AttributedFont::applyFontReversed(*mTextData, on);
}

void TUKTextBaseView::setFontPlacementH(int placement)
{
    mFontPlacementH = placement;
    if (mTextData)
        AttributedFont::applyFontPlaceH(*mTextData, placement);
}

void TUKTextBaseView::setFontPlacementV(int placement)
{
    mFontPlacementV = placement;
    if (mTextData)
        AttributedFont::applyFontPlaceV(*mTextData, placement);
}

// Font commands.

template <class F> void TUKTextBaseView::replaceWholeText(F&& change)
{
    // Without a text the change runs on an empty string that doUpdateText then drops, so the
    // command goes on to alter just the field.
    TukAttributedString copy = mTextData ? *mTextData : TukAttributedString();
    change(copy);
    doUpdateText(copy);
}

void TUKTextBaseView::applyFontName(const QString& name)
{
    // The text goes first because doUpdateText overwrites the fields from the first character. For
    // a non-empty text the field therefore already follows the new text when doApplyFontName
    // records it, and the text's own record is what brings the former name back. For an empty or
    // absent text doApplyFontName alone changes and restores the field. The other font commands
    // work the same way.
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontName(t, name); });
    doApplyFontName(name);
}

void TUKTextBaseView::applyFontSize(double size)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontSize(t, size); });
    doApplyFontSize(size);
}

void TUKTextBaseView::applyFontBold(bool on)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontBold(t, on); });
    doApplyFontBold(on);
}

void TUKTextBaseView::applyFontItalic(bool on)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontItalic(t, on); });
    doApplyFontItalic(on);
}

void TUKTextBaseView::applyFontCharDeco(int deco)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontCharDeco(t, deco); });
    doApplyFontCharDeco(deco);
}

void TUKTextBaseView::applyUnderlLine(int style)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontUnderStyle(t, style); });
    doApplyUnderlLine(style);
}

void TUKTextBaseView::applyCancelLine(int style)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontCancelStyle(t, style); });
    doApplyCancelLine(style);
}

void TUKTextBaseView::applyFontReversal(bool on)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontReversed(t, on); });
    doApplyFontReversal(on);
}

void TUKTextBaseView::applyFontPlacementH(int placement)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontPlaceH(t, placement); });
    doApplyFontPlacementH(placement);
}

void TUKTextBaseView::applyFontPlacementV(int placement)
{
    replaceWholeText([&](TukAttributedString& t) { AttributedFont::applyFontPlaceV(t, placement); });
    doApplyFontPlacementV(placement);
}

// The old value is copied before the assignment, and auto drops the reference, so the record owns
// its QString. Running the record calls the same function again, which records the value it
// replaces; that gives the opposite step without separate code.
#define TUK_DO_APPLY(Name, Type, field)                                                                            \
    void TUKTextBaseView::doApply##Name(Type value)                                                                \
    {                                                                                                              \
        const auto old = field;                                                                                    \
        registerUndo([this, old] { doApply##Name(old); });                                                         \
        field = value;                                                                                             \
        upDataFontData();                                                                                          \
    }

TUK_DO_APPLY(FontName, const QString&, mFontName)
TUK_DO_APPLY(FontSize, double, mFontSize)
TUK_DO_APPLY(FontBold, bool, mFontBold)
TUK_DO_APPLY(FontItalic, bool, mFontItalic)
TUK_DO_APPLY(FontCharDeco, int, mFontCharDeco)
TUK_DO_APPLY(UnderlLine, int, mFontUnderLine)
TUK_DO_APPLY(CancelLine, int, mFontCancelLine)
TUK_DO_APPLY(FontReversal, bool, mFontReversal)
TUK_DO_APPLY(FontPlacementH, int, mFontPlacementH)
TUK_DO_APPLY(FontPlacementV, int, mFontPlacementV)

#undef TUK_DO_APPLY

void TUKTextBaseView::doUpdateText(const TukAttributedString& text)
{
    if (!mTextData)
        return;
    const TukAttributedString old = *mTextData;
    // The record keeps its own copy of the text. When it runs it comes back here, records the text
    // it replaces and brings the fields along with the restored text.
    registerUndo([this, old] { doUpdateText(old); });
    mTextData = text;
    // The fields describe the first character, so a text with mixed fonts reports the font it
    // starts with. An empty text has no character to read, and the fields keep their values.
    if (!text.isEmpty()) {
        using namespace AttributedTukString;
        const TukRange first{0, 1};
        mFontName = getFontNameInRange(text, first);
        mFontSize = getFontSizeInRange(text, first);
        const int style = getFontStyleInRange(text, first);
        mFontBold = style == 2 || style == 3;
        mFontItalic = style == 1 || style == 3;
        mFontCharDeco = getCharDecoInRange(text, first);
        mFontUnderLine = getUnderLineInRange(text, first);
        mFontCancelLine = getCancelLineInRange(text, first);
        mFontReversal = getReversedInRange(text, first);
        mFontPlacementH = getPlacementHInRange(text, first);
        mFontPlacementV = getPlacementVInRange(text, first);
    }
    upDataFontData();
}

void TUKTextBaseView::upDataFontData()
{
    // The subclass hook takes a reference, so an absent text or a failed copy is passed on as an
    // empty core string.
    std::unique_ptr<TUKString> core = mTextData ? AttributedTukString::copyTUKString(*mTextData) : nullptr;
    if (core == nullptr)
        core = std::make_unique<TUKString>();
    didApplyFontDataTukString(*core);
    setNeedsDisplay(true);
}

namespace {

void setFontString(FontGroup& fonts, void (FontGroup::*setter)(char* const&), const QString& value)
{
    // The buffer belongs to bytes and ends with this function, so data may be used no longer than
    // the setter call. A null array is passed as a null pointer, not as an empty string.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(value);
    char* data = bytes.isNull() ? nullptr : bytes.data();
    (fonts.*setter)(data);
}

} // namespace

void TUKTextBaseView::completeFontNames(FontGroup& fonts)
{
    if (fonts.getFontName() == nullptr)
        setFontString(fonts, &FontGroup::setFontName, TukFontManager::userFontOfSize(fonts.getFontSize()).family);
    // This has to follow the family step, because the lookup reads the family name back from the
    // group. Size 1.0 is enough, since just the PostScript name is taken from the font; if no font
    // matches, the user font's name is used. A full name already present is kept.
    if (fonts.getFullFontName() == nullptr) {
        const int style = fonts.getFontStyle();
        const auto font = TukComFunc::fontWithFontFullName(TukComFunc::getNSStringFromLPTSTR(fonts.getFontName()),
            1.0, style == 2 || style == 3, style == 1 || style == 3);
        setFontString(fonts, &FontGroup::setFullFontName,
            font ? font->postScriptName : TukFontManager::userFontOfSize(1.0).postScriptName);
    }
}

void TUKTextBaseView::setFontStyleToView(int style)
{
    // A style code states both flags: regular clears a bold or italic left by an undone edit or an earlier style.
    if (style < 0 || style > 3)
        return;
    // The setters are used instead of the fields so that an existing text takes the style too.
    setFontBold(style == 3 || style == 2);
    setFontItalic(style == 3 || style == 1);
}

int TUKTextBaseView::fontStyleFromView() const
{
    return mFontBold && mFontItalic ? 3 : mFontBold ? 2 : mFontItalic ? 1 : 0;
}

void TUKTextBaseView::writeFontGroup(FontGroup& fonts) const
{
    setFontString(fonts, &FontGroup::setFontName, mFontName);
    // The cast drops the fraction: a size of 10.5 is written as 10.
    fonts.setFontSize(static_cast<unsigned short>(mFontSize));
    fonts.setFontStyle(static_cast<FONTSTYLE>(fontStyleFromView()));
}

// A view without a root group counts as not printing. makeDrawStringWithTextData relies on this
// when it uses the root without a null check in its printing branch.
bool TUKTextBaseView::isPrinting() const
{
    return rootGroupView() != nullptr && rootGroupView()->isPrinting();
}

std::optional<TukAttributedString> TUKTextBaseView::makeDrawStringWithTextData(double scale) const
{
    if (!mTextData)
        return std::nullopt;
    // Everything below changes this copy, so the stored text keeps its placeholders and its size.
    // The subclass substitutes first, before the merge fields are resolved.
    TukAttributedString s = shouldDrawConvetString(*mTextData);
    const DatabaseTable* table = nullptr;
    long long record = selectDBRecord();
    // On screen the values come from the application's first table at the selected record. In
    // print they come from the print database at that same record, except for default text in
    // print mode 3, which reads record 0 of the file print database.
    if (!isPrinting()) {
        DatabaseManager* manager = TukAppServices::databaseManager();
        if (manager != nullptr && manager->getTableCount() > 0)
            table = manager->getTableAtIndex(0);
    } else {
        const TUKRootGroupObjectView* root = rootGroupView();
        if (root->printMode() == 3 && isDefaultText()) {
            table = firstTable(root->filePrintDataBase());
            record = 0;
        } else {
            table = firstTable(root->printDataBase());
        }
    }
    // Without a table there are no values to show, so the fields are taken out of the drawn copy.
    if (table != nullptr)
        AttributedDatabase::convertFieldDataWithDataBase(s, table, record);
    else
        AttributedDatabase::removeFieldData(s);
    // A long record's text, or a long cell's, is drawn only as far as the box shows it.
    TukShownText::cutToShown(s, uprightBox(), mIsFit);
    // Scaling comes last because cutToShown measures against the box at scale 1; with scaled fonts
    // it would cut at the wrong place.
    AttributedFont::applyFontScale(s, scale);
    return s;
}

QRectF TUKTextBaseView::turnedRect(const QRectF& rect, int rotate)
{
    if (rotate != 90 && rotate != 270)
        return rect;
    // Width and height change places around a fixed centre: (0, 0, 100, 40) has its centre at (50,
    // 20) and becomes (30, -30, 40, 100). A half turn needs no change because the upright size is
    // the same.
    const QPointF c = rect.center();
    return {c.x() - rect.height() / 2, c.y() - rect.width() / 2, rect.height(), rect.width()};
}

// With top 10, area height 50 and text height 20, code 202 gives 25 and 203 gives 40; a code other
// than these two gives top.
double TUKTextBaseView::verticalOffset(int placementV, double top, double areaHeight, double textHeight)
{
    double offset = top;
    if (placementV == 202)
        offset = top + (areaHeight - textHeight) / 2;
    else if (placementV == 203)
        offset = top + areaHeight - textHeight;
    else
        return top;
    return offset > 0 ? offset : 0;
}

void TUKTextBaseView::drawTextWithScale(QPainter& painter, const QRectF& textRect, const QRectF& objectRect,
    double scale) const
{
    if (!mTextData || mTextData->isEmpty())
        return;
    std::optional<TukAttributedString> drawn = makeDrawStringWithTextData(scale);
    if (!drawn || drawn->isEmpty())
        return;
    TukAttributedString& s = *drawn;
    const QRectF t(textRect.x() * scale, textRect.y() * scale, textRect.width() * scale, textRect.height() * scale);
    // From here on all geometry is in scaled coordinates, matching the fonts scaled in the drawn
    // copy.
    const QRectF o = objectRect.isEmpty()
        ? t
        : QRectF(objectRect.x() * scale, objectRect.y() * scale, objectRect.width() * scale,
              objectRect.height() * scale);
    const int rotate = rotated();
    const bool quarter = rotate == 90 || rotate == 270;
    // The text is laid out upright; at a quarter turn the view's x axis is the upright frame's vertical.
    const double top = quarter ? t.x() : t.y();
    const double height = quarter ? t.width() : t.height();
    const QRectF turnedText = turnedRect(t, rotate);
    const QRectF turnedObject = turnedRect(o, rotate);

    // Fitting shrinks the fonts of the drawn copy, so the font size field and the stored text stay
    // as they are. It must come before the layout, which depends on the final sizes.
    if (mIsFit && AttributedFont::isFontSizeOverRect(s, turnedText))
        AttributedFont::smallFontSizeInRect(s, turnedText, 1.0, 0.1);
    // The drawing operations turn an upright frame placed at the object's corner into the view.
    const QRectF area(o.topLeft(), turnedObject.size());
    const TukTextLayout& layout = laidOut(s, area.width());
    // The layout was made at the object's width. Its height is valid for placement just when the
    // text rectangle is equally wide; otherwise the height is measured again at the text's width.
    const double textHeight = turnedText.width() == area.width()
        ? layout.height()
        : AttributedTukString::stringHeightWithWidth(s, turnedText.width());
    // The first character's placement applies to the whole text; the empty-text returns above make
    // sure there is one.
    const int placementV = AttributedTukString::getPlacementVInRange(s, {0, 1});
    const double offset = verticalOffset(placementV, top, height, textHeight);

    // This must follow laidOut, because inkInsideFrame judges the text that was laid out last.
    const bool clipHere = clipsOwnDrawing() && !inkInsideFrame(s, area, rotate, offset);
    if (clipHere) {
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), frame().size()), Qt::IntersectClip);
    }
    // Each layer leaves the painter as it found it: a PDF page writes every saved and restored state.
    AttributedDraw::drawCharFramesRect(s, layout, painter, area, false, false, false, false, false, true, rotate,
        offset, scale);
    AttributedDraw::drawCharFramesRect(s, layout, painter, area, true, false, false, false, false, false, rotate,
        offset, scale);
    // The calls' order is the stacking order: what the two calls above paint lies under the
    // glyphs, what the next one paints lies over them.
    AttributedDraw::drawTextStringRect(layout, painter, area, rotate, offset);
    AttributedDraw::drawCharFramesRect(s, layout, painter, area, false, false, true, true, true, false, rotate,
        offset, scale);
    if (clipHere)
        painter.restore();
}

// One cache entry: the text and width are the key, the layout is the result. The ink is optional
// twice over: the outer level says whether it was asked for, the inner one whether the layout
// could give bounds, so an answer of none is remembered too. It is mutable because the entry is
// held as const.
struct TUKTextBaseView::LaidOutText {
    LaidOutText(const TukAttributedString& laid, double at) : text(laid), width(at), layout(laid, at) {}
    TukAttributedString text;
    double width = 0;
    TukTextLayout layout;
    // The layout's ink, once asked for.
    mutable std::optional<std::optional<QRectF>> ink;
};

// Answers true just when the bounds prove that no clip is needed; each doubtful case returns false
// and leads to clipping. That covers a missing layout, a text with extra layers, which the
// layout's ink does not describe, and a layout that gives no bounds.
bool TUKTextBaseView::inkInsideFrame(const TukAttributedString& text, const QRectF& area, int rotate,
    double offsetY) const
{
    if (mLaidOut == nullptr || AttributedDraw::hasLayers(text))
        return false;
    if (!mLaidOut->ink.has_value())
        mLaidOut->ink = mLaidOut->layout.inkBounds();
    const std::optional<QRectF>& ink = *mLaidOut->ink;
    if (!ink.has_value())
        return false;
    // A null rectangle means there is no ink at all, so nothing can reach past the box.
    if (ink->isNull())
        return true;
    // The offset is added before the turn because it runs down the upright area; added afterwards
    // it would move the ink along the wrong axis at 90 or 270 degrees.
    const QRectF placed = AttributedDraw::areaTransform(area, rotate).mapRect(ink->translated(0, offsetY));
    return QRectF(QPointF(0, 0), frame().size()).contains(placed);
}

const TukTextLayout& TUKTextBaseView::laidOut(const TukAttributedString& text, double width) const
{
    // Just one layout is kept, and a different width or text replaces it. The returned reference
    // lasts until such a replacement, so a caller must not hold it across another call with other
    // arguments. Drawing a const view can therefore still change the cache.
    if (mLaidOut == nullptr || mLaidOut->width != width || !(mLaidOut->text == text))
        mLaidOut = std::make_shared<const LaidOutText>(text, width);
    return mLaidOut->layout;
}
