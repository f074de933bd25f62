// The font helpers of the interface: the installed faces are the font manager's (fontconfig, by PostScript
// name); these add the questions the dialogs and panes ask of them.
#include "app/base/TukComFunc.h"

#include "app/base/TukBundle.h"
#include "app/base/TukFontManager.h"

std::optional<TukFont> TukComFunc::fontWithFontName(const QString& name, double size, bool isBold, bool isItalic)
{
    return TukFontManager::fontWithFontName(name, size, isBold, isItalic);
}

std::optional<TukFont> TukComFunc::fontWithFont(const TukFont& font, bool isBold, bool isItalic)
{
    return TukFontManager::fontWithFont(font, isBold, isItalic);
}

std::optional<TukFont> TukComFunc::fontWithFontFullName(const QString& fullName, double size, bool isBold,
    bool isItalic)
{
    return TukFontManager::fontWithFontFullName(fullName, size, isBold, isItalic);
}

bool TukComFunc::isBoldFont(const TukFont& font)
{
    return TukFontManager::isBoldFont(font);
}

bool TukComFunc::isItalicFont(const TukFont& font)
{
    return TukFontManager::isItalicFont(font);
}

bool TukComFunc::isBoldFontName(const QString& name)
{
    return TukFontManager::isBoldFontName(name);
}

bool TukComFunc::isItalicFontName(const QString& name)
{
    return TukFontManager::isItalicFontName(name);
}

bool TukComFunc::isValidateFontName(const QString& name)
{
    return TukFontManager::isValidateFontName(name);
}

bool TukComFunc::supportStyleFromCT(const TukFont* font, int checkStyle)
{
    if (font == nullptr || checkStyle < 1 || checkStyle > 3)
        return true;
    const bool wantItalic = checkStyle == 1 || checkStyle == 3;
    const bool wantBold = checkStyle == 2 || checkStyle == 3;
    if ((!wantBold || font->bold) && (!wantItalic || font->italic))
        return true;
    // The family's plain face moved to the style's traits; a family without such a face keeps its plain one.
    const std::optional<TukFont> styled
        = TukFontManager::fontWithFontName(font->family, font->pointSize, wantBold, wantItalic);
    return styled && styled->bold == wantBold && styled->italic == wantItalic;
}

QString TukComFunc::getFontStyle(const TukBundle* bundle, int index)
{
    static const char* const keys[] = {TUK_KEY("LIST_STYLE_REGULER"), TUK_KEY("LIST_STYLE_ITALIC"),
        TUK_KEY("LIST_STYLE_BOLD"), TUK_KEY("LIST_STYLE_BOLDITALIC")};
    if (index < 0 || index > 3)
        return QString();
    const TukBundle& b = bundle != nullptr ? *bundle : TukBundle::mainBundle();
    return b.localizedString(QString::fromLatin1(keys[index]));
}
