// The text entry of return addresses: at most five unwrapped lines typed as plain text, with font, style, size
// and placement set per range by its page, and the format at the caret reported back to the page.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QTextEdit>

#include <optional>

// Told the format at the caret whenever the selection moves.
class MultiFontCallBackDelegate {
public:
    virtual ~MultiFontCallBackDelegate() = default;
    // font: none when the selection holds several families; fontSize 0 and placeH 0xFFFF when mixed.
    virtual void changeFontMenu(const std::optional<TukFont>& font, int fontSize, int placeH) = 0;
};

class TukMultiFontTextView : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLines = 5;
    static constexpr int kMixed = 0xFFFF;

    explicit TukMultiFontTextView(QWidget* parent = nullptr);

    void setMCallBackDelegate(MultiFontCallBackDelegate* delegate) { mCallBackDelegate = delegate; }
    bool mUnsaved() const { return mUnsavedFlag; }
    void setMUnsaved(bool unsaved) { mUnsavedFlag = unsaved; }

    // The format an empty entry types in, and the one its queries answer with.
    void setFontInfo(const QString& fontName, int fontStyle, double size, int placeH);
    QString mFontName() const { return mDefaultFontName; }
    int mFontStyle() const { return mDefaultFontStyle; }
    unsigned short mFontSize() const { return mDefaultFontSize; }
    int mFontPlaceH() const { return mDefaultPlaceH; }
    QString mFontFamilyName() const { return mFamilyName; }
    void setMFontFamilyName(const QString& family) { mFamilyName = family; }

    // The text without attributes, in the default format.
    void setString(const QString& text);
    // The text with its attributes; the caret goes to the start.
    void setAttributesString(const TukAttributedString& text);
    // The text with its attributes, one unit per character and per line break.
    TukAttributedString getNSAttributedString() const;

    // The format at the caret, or over the selection (Algorithms of the entry: the unit before the caret).
    std::optional<TukFont> getFont() const;
    int getFontSize() const;
    int getPlaceH() const;

    // Font, style and size over the range (an empty range sets only the typing format), then the placement,
    // then range is selected. A font name that names no font changes nothing.
    void setFontAttributes(const QString& fontName, int fontStyle, double size, int placeH, TukRange range);
    // The placement of the paragraphs the selection touches.
    void setPlaceH(int placeH);

    TukRange selectedRange() const;
    void setSelectedRange(TukRange range);
    // Lines of the text; each paragraph is one line since nothing wraps.
    int lineCount() const;
    // The face of font with exactly the traits of the style; none when no such face can be made.
    static std::optional<TukFont> getApplyStyleFont(const TukFont& font, int fontStyle);

signals:
    // After every change of the text or its format made by the user.
    void textDidChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether replacing the selection by text with n line breaks keeps the text within five lines.
    bool shouldChangeText(int lineBreaks) const;
    void documentChanged();
    void selectionChanged();
    // Rebuilds the document from the attributed text, keeping the selection.
    void loadDocument(const TukAttributedString& text, TukRange selection);
    TukTextAttributes defaultAttributes() const;
    std::optional<TukFont> defaultFont() const;
    // The units a query reads: the selection, or the unit before the caret; empty for an empty text.
    TukRange queryRange(const TukAttributedString& text) const;
    void setTypingAttributes(const TukTextAttributes& attributes);

    MultiFontCallBackDelegate* mCallBackDelegate = nullptr;
    bool mUnsavedFlag = false;
    bool mLoading = false;
    int mReverts = 0;
    TukAttributedString mOldString;
    QString mFamilyName;
    QString mDefaultFontName;
    int mDefaultFontStyle = 0;
    unsigned short mDefaultFontSize = 12;
    int mDefaultPlaceH = 101;
};
