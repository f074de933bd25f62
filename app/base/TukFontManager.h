// The installed faces, looked up through fontconfig by PostScript name or family, and the font services the
// text operations need: faces by name and traits, trait queries, the user font and the merge-field font.
#pragma once

#include "app/base/TukFont.h"

#include <optional>

// The font in which merge-field placeholders are shown in the editor.
inline constexpr const char* kFieldIDCustomFontName = "ZEDudu";

class TukFontManager {
public:
    // The face whose PostScript name is `name`, else the regular face of the family `name`; none when neither
    // is installed.
    static std::optional<TukFont> fontWithName(const QString& name, double size);
    // The face of that name at that size, moved within its family to the bold and/or italic face when asked
    // (a trait not asked for is kept, as a font manager's conversion does); none when not installed.
    static std::optional<TukFont> fontWithFontName(const QString& name, double size, bool isBold, bool isItalic);
    // The face of that PostScript name, then fontWithFontName with its family and the size.
    static std::optional<TukFont> fontWithFontFullName(const QString& name, double size, bool isBold,
        bool isItalic);
    static std::optional<TukFont> fontWithFont(const TukFont& font, bool isBold, bool isItalic);
    static bool isBoldFont(const TukFont& font) { return font.bold; }
    static bool isItalicFont(const TukFont& font) { return font.italic; }
    // False when no face of that name exists.
    static bool isBoldFontName(const QString& name);
    static bool isItalicFontName(const QString& name);
    // Whether the name is the PostScript name of an installed face.
    static bool isValidateFontName(const QString& name);
    // The face the user's text starts in: the application font's regular face.
    static TukFont userFontOfSize(double size);

    // Adds a font file to this run of the program (fontconfig's application set); false when it cannot be
    // read. The face table is read again on the next lookup.
    static bool addApplicationFont(const QString& path);
    // Loads the merge-field font from the installed resources once; false when it is missing.
    static bool loadFieldIDFont();
};
