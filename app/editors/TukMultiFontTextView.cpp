// Each character of the document carries its whole attribute set as one char-format property, so what the
// user types inherits the format of the character before it and the text converts back without loss. Lines
// are the document's blocks; a line break is the separator between two blocks.
#include "app/editors/TukMultiFontTextView.h"

#include "app/base/TukFontManager.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int kAttributesProperty = QTextFormat::UserProperty + 0x721;

Qt::Alignment alignmentOfPlaceH(int placeH)
{
    return placeH == 102 ? Qt::AlignHCenter : placeH == 103 ? Qt::AlignRight : Qt::AlignLeft;
}

QTextCharFormat formatOf(const TukTextAttributes& a)
{
    QTextCharFormat format;
    if (a.font) {
        QFont shown(a.font->family);
        if (!a.font->style.isEmpty())
            shown.setStyleName(a.font->style);
        shown.setBold(a.font->bold);
        shown.setItalic(a.font->italic);
        const double size = a.fontSize ? *a.fontSize : a.font->pointSize;
        shown.setPointSizeF(size > 0 ? size : 12);
        format.setFont(shown, QTextCharFormat::FontPropertiesAll);
    }
    format.setProperty(kAttributesProperty, QVariant::fromValue(a));
    return format;
}

std::optional<TukTextAttributes> storedAttributes(const QTextFormat& format)
{
    if (!format.hasProperty(kAttributesProperty))
        return std::nullopt;
    return format.property(kAttributesProperty).value<TukTextAttributes>();
}

int placementOf(const TukTextAttributes& a)
{
    return a.placementH.value_or(0) == 0 ? 101 : *a.placementH;
}

double sizeOf(const TukTextAttributes& a)
{
    if (a.fontSize)
        return *a.fontSize;
    return a.font ? a.font->pointSize : 12.0;
}

// Pasted or dropped text in one line-break form, so a break is one unit and one new line.
QString normalisedBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar(u'\n'));
    return text;
}

} // namespace

TukMultiFontTextView::TukMultiFontTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("addressTextView"));
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTabChangesFocus(true);
    connect(this, &QTextEdit::textChanged, this, &TukMultiFontTextView::documentChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TukMultiFontTextView::selectionChanged);
    connect(this, &QTextEdit::selectionChanged, this, &TukMultiFontTextView::selectionChanged);
    loadDocument(TukAttributedString(), {});
}

void TukMultiFontTextView::setFontInfo(const QString& fontName, int fontStyle, double size, int placeH)
{
    mDefaultFontName = fontName;
    mDefaultFontStyle = fontStyle;
    mDefaultFontSize = static_cast<unsigned short>(std::clamp(size, 0.0, 65535.0));
    mDefaultPlaceH = placeH;
    if (document()->isEmpty())
        loadDocument(TukAttributedString(), {});
}

std::optional<TukFont> TukMultiFontTextView::defaultFont() const
{
    const double size = mDefaultFontSize > 0 ? mDefaultFontSize : 12;
    std::optional<TukFont> font = TukFontManager::fontWithName(mDefaultFontName, size);
    if (!font)
        return std::nullopt;
    if (const auto styled = getApplyStyleFont(*font, mDefaultFontStyle))
        return styled;
    return font;
}

TukTextAttributes TukMultiFontTextView::defaultAttributes() const
{
    TukTextAttributes a;
    const double size = mDefaultFontSize > 0 ? mDefaultFontSize : 12;
    // An empty entry still types in a real face when the default names none installed.
    a.font = defaultFont().value_or(TukFontManager::userFontOfSize(size));
    a.fontFullName = a.font->postScriptName;
    a.fontSize = static_cast<float>(size);
    const int placeH = mDefaultPlaceH >= 101 && mDefaultPlaceH <= 103 ? mDefaultPlaceH : 101;
    a.placementH = placeH;
    a.alignment = alignmentOfPlaceH(placeH);
    return a;
}

std::optional<TukFont> TukMultiFontTextView::getApplyStyleFont(const TukFont& font, int fontStyle)
{
    const bool known = fontStyle >= 0 && fontStyle <= 3;
    const bool bold = known && (fontStyle == 2 || fontStyle == 3);
    const bool italic = known && (fontStyle == 1 || fontStyle == 3);
    // The family's plain face moved to exactly these traits; a family without such a face keeps the plain one.
    if (auto styled = TukFontManager::fontWithFontName(font.family, font.pointSize, bold, italic))
        return styled;
    return TukFontManager::fontWithFontName(font.postScriptName, font.pointSize, bold, italic);
}

void TukMultiFontTextView::setString(const QString& text)
{
    loadDocument(TukAttributedString(normalisedBreaks(text), defaultAttributes()), {});
    mOldString = getNSAttributedString();
}

void TukMultiFontTextView::setAttributesString(const TukAttributedString& text)
{
    loadDocument(text, {});
    mOldString = getNSAttributedString();
    // A freshly shown text has nothing of the user's in it yet.
    mUnsavedFlag = false;
}

void TukMultiFontTextView::loadDocument(const TukAttributedString& source, TukRange selection)
{
    mLoading = true;
    // One break form: a stored "\r\n" is one line break here.
    TukAttributedString text;
    for (int i = 0; i < source.length(); ++i) {
        const QChar c = source.characterAt(i);
        if (c == u'\r' && i + 1 < source.length() && source.characterAt(i + 1) == u'\n')
            continue;
        const bool isBreak = c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        text.append(TukAttributedString(isBreak ? QStringLiteral("\n") : QString(c), source.attributesAt(i)));
    }

    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    const TukTextAttributes defaults = defaultAttributes();
    std::optional<TukTextAttributes> previousBreak;
    int lineStart = 0;
    while (true) {
        int lineEnd = lineStart;
        while (lineEnd < text.length() && text.characterAt(lineEnd) != u'\n')
            ++lineEnd;
        const bool hasBreak = lineEnd < text.length();
        // An empty line takes its format from its own break, or from the break that made it.
        const TukTextAttributes& lead = lineStart < lineEnd ? text.attributesAt(lineStart)
            : hasBreak                                      ? text.attributesAt(lineEnd)
                                                            : previousBreak.value_or(defaults);
        QTextBlockFormat block;
        block.setAlignment(alignmentOfPlaceH(placementOf(lead)));
        cursor.setBlockFormat(block);
        if (lineStart == 0)
            cursor.setBlockCharFormat(formatOf(lead));
        for (int i = lineStart; i < lineEnd;) {
            const TukRange run = text.effectiveRange(i, {i, lineEnd - i});
            cursor.insertText(text.string().mid(run.location, run.length), formatOf(text.attributesAt(i)));
            i = run.end();
        }
        if (!hasBreak)
            break;
        previousBreak = text.attributesAt(lineEnd);
        cursor.insertBlock(QTextBlockFormat(), formatOf(*previousBreak));
        lineStart = lineEnd + 1;
    }
    setSelectedRange(text.clipped(selection));
    mLoading = false;
}

TukAttributedString TukMultiFontTextView::getNSAttributedString() const
{
    TukAttributedString out;
    const TukTextAttributes defaults = defaultAttributes();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        std::optional<TukTextAttributes> last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const TukTextAttributes a = storedAttributes(fragment.charFormat()).value_or(defaults);
            out.append(TukAttributedString(normalisedBreaks(fragment.text()), a));
            last = a;
        }
        const QTextBlock next = block.next();
        if (!next.isValid())
            break;
        // The break that starts the next line carries the format the user typed it in.
        std::optional<TukTextAttributes> breakAttributes = storedAttributes(next.charFormat());
        if (!breakAttributes)
            breakAttributes = last ? last : storedAttributes(block.charFormat());
        out.append(TukAttributedString(QStringLiteral("\n"), breakAttributes.value_or(defaults)));
    }
    return out;
}

TukRange TukMultiFontTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TukMultiFontTextView::setSelectedRange(TukRange range)
{
    QTextCursor cursor(document());
    const int end = std::max(0, document()->characterCount() - 1);
    cursor.setPosition(std::clamp(range.location, 0, end));
    cursor.setPosition(std::clamp(range.end(), 0, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int TukMultiFontTextView::lineCount() const
{
    return document()->isEmpty() ? 0 : document()->blockCount();
}

TukRange TukMultiFontTextView::queryRange(const TukAttributedString& text) const
{
    if (text.isEmpty())
        return {};
    TukRange r = text.clipped(selectedRange());
    if (r.length == 0)
        r = r.location > 0 ? TukRange{r.location - 1, 1} : TukRange{0, 1};
    return text.clipped(r);
}

std::optional<TukFont> TukMultiFontTextView::getFont() const
{
    const TukAttributedString text = getNSAttributedString();
    const TukRange r = queryRange(text);
    if (r.length == 0)
        return defaultFont();
    const TukTextAttributes& first = text.attributesAt(r.location);
    if (!first.font)
        return std::nullopt;
    const QString family = first.font->family;
    for (int i = r.location + 1; i < r.end(); ++i) {
        const TukTextAttributes& a = text.attributesAt(i);
        if (!a.font || a.font->family != family)
            return std::nullopt;
    }
    return first.font;
}

int TukMultiFontTextView::getFontSize() const
{
    const TukAttributedString text = getNSAttributedString();
    const TukRange r = queryRange(text);
    if (r.length == 0)
        return mDefaultFontSize;
    const int first = static_cast<int>(sizeOf(text.attributesAt(r.location)));
    for (int i = r.location + 1; i < r.end(); ++i)
        if (static_cast<int>(sizeOf(text.attributesAt(i))) != first)
            return 0;
    return first;
}

int TukMultiFontTextView::getPlaceH() const
{
    const TukAttributedString text = getNSAttributedString();
    const TukRange r = queryRange(text);
    if (r.length == 0)
        return mDefaultPlaceH;
    const int first = placementOf(text.attributesAt(r.location));
    for (int i = r.location + 1; i < r.end(); ++i)
        if (placementOf(text.attributesAt(i)) != first)
            return kMixed;
    return first;
}

void TukMultiFontTextView::setTypingAttributes(const TukTextAttributes& attributes)
{
    if (textCursor().hasSelection())
        return;
    const bool loading = mLoading;
    mLoading = true;
    if (document()->isEmpty())
        QTextCursor(document()).setBlockCharFormat(formatOf(attributes));
    setCurrentCharFormat(formatOf(attributes));
    mLoading = loading;
}

void TukMultiFontTextView::setFontAttributes(const QString& fontName, int fontStyle, double size, int placeH,
    TukRange range)
{
    mUnsavedFlag = true;
    // Only real values become the defaults: a mixed one leaves the empty entry's format as it was.
    setFontInfo(fontName.isEmpty() ? mDefaultFontName : fontName,
        fontStyle >= 0 && fontStyle <= 3 ? fontStyle : mDefaultFontStyle, size > 0 ? size : mDefaultFontSize,
        placeH >= 101 && placeH <= 103 ? placeH : mDefaultPlaceH);
    TukAttributedString text = getNSAttributedString();
    const TukRange target = text.clipped(selectedRange());
    const bool named = !fontName.isEmpty();
    const std::optional<TukFont> namedFace = named ? TukFontManager::fontWithName(fontName, size > 0 ? size : 12)
                                                   : std::nullopt;
    std::optional<TukTextAttributes> typing;
    if (!named || namedFace) {
        // No name (a selection of several families) keeps each character's family, no size its size, so a
        // style or size still reaches a mixed selection.
        const bool styleGiven = fontStyle >= 0 && fontStyle <= 3;
        const auto apply = [&](TukTextAttributes& u) {
            if (!named && !u.font)
                return;
            const double s = size > 0 ? size : sizeOf(u);
            const TukFont& base = named ? *namedFace : *u.font;
            // Without a style each character keeps its own bold and italic.
            const bool bold = styleGiven ? fontStyle >= 2 : u.font && u.font->bold;
            const bool italic = styleGiven ? fontStyle == 1 || fontStyle == 3 : u.font && u.font->italic;
            std::optional<TukFont> face = TukFontManager::fontWithFontName(base.family, s, bold, italic);
            if (!face)
                face = base.withSize(s);
            u.font = face;
            u.fontFullName = face->postScriptName;
            u.fontSize = static_cast<float>(s);
        };
        for (int i = target.location; i < target.end(); ++i)
            text.modifyAttributes({i, 1}, apply);
        const TukAttributedString current = getNSAttributedString();
        const TukRange at = queryRange(current);
        TukTextAttributes caret = at.length > 0 ? current.attributesAt(at.location) : defaultAttributes();
        apply(caret);
        typing = caret;
    }
    loadDocument(text, target);
    setPlaceH(placeH);
    setSelectedRange(range);
    if (typing)
        setTypingAttributes(*typing);
}

void TukMultiFontTextView::setPlaceH(int placeH)
{
    if (placeH < 101 || placeH > 103)
        return;
    mDefaultPlaceH = placeH;
    mUnsavedFlag = true;
    TukAttributedString text = getNSAttributedString();
    const TukRange selection = selectedRange();
    // Whole paragraphs, each with its closing line break.
    const QTextBlock first = document()->findBlock(selection.location);
    const QTextBlock last = document()->findBlock(selection.end());
    const int start = first.position();
    const int end = std::min(last.position() + last.length(), text.length());
    text.modifyAttributes({start, end - start}, [placeH](TukTextAttributes& u) {
        u.placementH = placeH;
        u.alignment = alignmentOfPlaceH(placeH);
    });
    loadDocument(text, selection);
    // An empty last line has no character to carry the placement: its block and the typing format do.
    const bool loading = mLoading;
    mLoading = true;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(std::min(end, std::max(0, document()->characterCount() - 1)), QTextCursor::KeepAnchor);
    QTextBlockFormat block;
    block.setAlignment(alignmentOfPlaceH(placeH));
    cursor.mergeBlockFormat(block);
    mLoading = loading;
    if (!textCursor().hasSelection()) {
        const TukAttributedString current = getNSAttributedString();
        const TukRange at = queryRange(current);
        TukTextAttributes caret = at.length > 0 ? current.attributesAt(at.location) : defaultAttributes();
        caret.placementH = placeH;
        caret.alignment = alignmentOfPlaceH(placeH);
        setTypingAttributes(caret);
    }
}

bool TukMultiFontTextView::shouldChangeText(int lineBreaks) const
{
    // The line the change starts on, counted from 1, plus the breaks it brings.
    const int startLine = document()->findBlock(textCursor().selectionStart()).blockNumber() + 1;
    return lineBreaks + startLine <= kMaxLines;
}

void TukMultiFontTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Every line break is a new paragraph (never a soft break), so lines and paragraphs stay one.
        event->accept();
        if (isReadOnly() || !shouldChangeText(1))
            return;
        const int reverts = mReverts;
        QTextCursor cursor = textCursor();
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        if (reverts == mReverts)
            setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool TukMultiFontTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText();
}

void TukMultiFontTextView::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText() || isReadOnly())
        return;
    // Plain text only, in the format of the character before it.
    const QString text = normalisedBreaks(source->text());
    if (!shouldChangeText(static_cast<int>(text.count(u'\n'))))
        return;
    const int reverts = mReverts;
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    // A change put back after all has placed the caret itself.
    if (reverts == mReverts)
        setTextCursor(cursor);
    ensureCursorVisible();
}

void TukMultiFontTextView::documentChanged()
{
    if (mLoading)
        return;
    mUnsavedFlag = true;
    if (lineCount() <= kMaxLines) {
        mOldString = getNSAttributedString();
    } else {
        // Too many lines after all: the last accepted text comes back, the caret where the typing was.
        const int rejected = document()->characterCount() - 1;
        const int caret = textCursor().position() - (rejected - mOldString.length());
        ++mReverts;
        loadDocument(mOldString, {std::max(0, caret), 0});
    }
    emit textDidChange();
}

void TukMultiFontTextView::selectionChanged()
{
    if (mLoading || mCallBackDelegate == nullptr)
        return;
    mCallBackDelegate->changeFontMenu(getFont(), getFontSize(), getPlaceH());
}
