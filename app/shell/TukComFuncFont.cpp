// Fonts by PostScript name: the installed faces are read once from fontconfig, with family, style, weight, slant
// and width, so a name maps to a face and a face to the family members with other traits.
#include "app/shell/TukComFunc.h"

#include <fontconfig/fontconfig.h>

#include <QHash>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Finds the face that a name, a family or a QFont stands for, and builds QFonts from the faces
// found. One FaceCatalog, filled on the first call and never refreshed, serves the whole process.
// A name is tried as a PostScript name first and as a family second; a wish for bold or italic is
// then a search among that family's other faces, and fontOf() makes a QFont of the outcome.
// Questions about a finished QFont go the other way through FaceCatalog::of(), and the QFont's own
// flags answer when no face is found.
struct Face {
    QString postScript;
    QString family;
    QString style;
    // On fontconfig's scale, where regular is 80 and bold 200, not on the 100 to 900 scale of
    // QFont.
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    bool bold = false;
    bool italic = false;
};

// Takes the first value only, as a pattern may list a family in several languages. The string
// belongs to the pattern, so it is copied here before the font set is destroyed.
QString fcString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The fallback also covers a value that is no single number, such as the weight range of a
// variable font.
int fcInt(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

class FaceCatalog {
public:
    static const FaceCatalog& shared()
    {
        static const FaceCatalog catalog;
        return catalog;
    }

    // An exact, case-sensitive match. The pointer stays good because mFaces does not change after
    // construction.
    const Face* byPostScript(const QString& name) const
    {
        const auto it = mByPostScript.constFind(name);
        return it == mByPostScript.constEnd() ? nullptr : &mFaces[*it];
    }

    // The family's face with the traits, nearest in width to `width` and in weight to the usual one.
    const Face* member(const QString& family, bool bold, bool italic, int width) const
    {
        const Face* best = nullptr;
        long bestScore = 0;
        const int wantedWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        for (const Face& f : mFaces) {
            // Both traits must match exactly, so a family with bold faces only has no plain member
            // and gives null.
            if (f.bold != bold || f.italic != italic || f.family.compare(family, Qt::CaseInsensitive) != 0)
                continue;
            // Width outweighs weight. For a plain face of width 100, a light one (weight 50) of
            // that width scores 30, a condensed regular one (width 75, weight 80) scores 25000, so
            // the light one wins.
            const long score = std::labs(static_cast<long>(f.width - width)) * 1000
                + std::labs(static_cast<long>(f.weight - wantedWeight));
            // On equal scores the face listed first by fontconfig stays.
            if (best == nullptr || score < bestScore) {
                best = &f;
                bestScore = score;
            }
        }
        return best;
    }

    // A family's plain face, or a PostScript name's face.
    const Face* named(const QString& name) const
    {
        if (const Face* f = byPostScript(name))
            return f;
        return member(name, false, false, FC_WIDTH_NORMAL);
    }

    // The face a QFont stands for: its family with its style name, else with its traits.
    const Face* of(const QFont& font) const
    {
        const QString family = font.family();
        if (!font.styleName().isEmpty())
            for (const Face& f : mFaces)
                if (f.family.compare(family, Qt::CaseInsensitive) == 0 && f.style == font.styleName())
                    return &f;
        // The width is taken as normal; the QFont's stretch is not looked at.
        if (const Face* f = member(family, font.bold(), font.italic(), FC_WIDTH_NORMAL))
            return f;
        // The family may itself be a PostScript name, when the QFont was made from one.
        return byPostScript(family);
    }

private:
    FaceCatalog()
    {
        FcInit();
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects
            = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
        // The empty pattern matches every font, and the null configuration means the current one.
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set != nullptr) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* p = set->fonts[i];
                Face f;
                f.postScript = fcString(p, FC_POSTSCRIPT_NAME);
                f.family = fcString(p, FC_FAMILY);
                f.style = fcString(p, FC_STYLE);
                // A face without a PostScript name is left out altogether, so its family cannot
                // find it either. Of two faces with one name the first stays.
                if (f.postScript.isEmpty() || f.family.isEmpty() || mByPostScript.contains(f.postScript))
                    continue;
                f.weight = fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
                f.width = fcInt(p, FC_WIDTH, FC_WIDTH_NORMAL);
                // Semibold and heavier count as bold, as a font manager's bold trait does.
                f.bold = f.weight >= FC_WEIGHT_DEMIBOLD;
                // Oblique faces count as italic too.
                f.italic = fcInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
                // The size before push_back is the index this face is about to get, so the two
                // lines must stay in this order.
                mByPostScript.insert(f.postScript, static_cast<int>(mFaces.size()));
                mFaces.push_back(f);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }

    std::vector<Face> mFaces;
    // Holds indexes, not pointers, because mFaces moves its elements as it grows.
    QHash<QString, int> mByPostScript;
};

// A size of 0 or less keeps QFont's default. That includes the -1 that pointSizeF() gives for a
// font sized in pixels.
QFont fontOf(const Face& face, double size)
{
    QFont font(face.family);
    font.setStyleName(face.style);
    font.setWeight(face.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(face.italic);
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

} // namespace

std::optional<QFont> TukComFunc::fontWithFontName(const QString& name, double size, bool isBold, bool isItalic)
{
    const FaceCatalog& catalog = FaceCatalog::shared();
    const Face* face = catalog.named(name);
    if (face == nullptr)
        return std::nullopt;
    // Traits are added, never removed; a family without such a member keeps the face as it is.
    if (isBold || isItalic)
        if (const Face* converted
            = catalog.member(face->family, face->bold || isBold, face->italic || isItalic, face->width))
            face = converted;
    return fontOf(*face, size);
}

// Only the family name and size are passed on, so the search starts from the face that name gives,
// not from the font's present style.
std::optional<QFont> TukComFunc::fontWithFont(const QFont& font, bool isBold, bool isItalic)
{
    return fontWithFontName(font.family(), font.pointSizeF(), isBold, isItalic);
}

// Accepts PostScript names only, then starts again from the family: a bold face's name with both
// flags false asks for the plain member.
std::optional<QFont> TukComFunc::fontWithFontFullName(const QString& fullName, double size, bool isBold,
    bool isItalic)
{
    const Face* face = FaceCatalog::shared().byPostScript(fullName);
    if (face == nullptr)
        return std::nullopt;
    return fontWithFontName(face->family, size, isBold, isItalic);
}

bool TukComFunc::isBoldFont(const QFont& font)
{
    const Face* face = FaceCatalog::shared().of(font);
    return face != nullptr ? face->bold : font.bold();
}

bool TukComFunc::isItalicFont(const QFont& font)
{
    const Face* face = FaceCatalog::shared().of(font);
    return face != nullptr ? face->italic : font.italic();
}

bool TukComFunc::isBoldFontName(const QString& name)
{
    const Face* face = FaceCatalog::shared().named(name);
    return face != nullptr && face->bold;
}

bool TukComFunc::isItalicFontName(const QString& name)
{
    const Face* face = FaceCatalog::shared().named(name);
    return face != nullptr && face->italic;
}

// Stricter than fontWithFontName(): a family name that is no PostScript name does not pass.
bool TukComFunc::isValidateFontName(const QString& name)
{
    return !name.isEmpty() && FaceCatalog::shared().byPostScript(name) != nullptr;
}

// Style 1 is italic, 2 bold and 3 both; a null font or another number asks for nothing and gives
// true.
bool TukComFunc::supportStyleFromCT(const QFont* font, int checkStyle)
{
    if (font == nullptr || checkStyle < 1 || checkStyle > 3)
        return true;
    const bool wantItalic = checkStyle == 1 || checkStyle == 3;
    const bool wantBold = checkStyle == 2 || checkStyle == 3;
    const FaceCatalog& catalog = FaceCatalog::shared();
    const Face* face = catalog.of(*font);
    const bool hasBold = face != nullptr ? face->bold : font->bold();
    const bool hasItalic = face != nullptr ? face->italic : font->italic();
    if ((!wantBold || hasBold) && (!wantItalic || hasItalic))
        return true;
    if (face == nullptr)
        return false;
    // Looks for exactly the wanted traits: style 1 on a bold face needs an italic member that is
    // not bold.
    return catalog.member(face->family, wantBold, wantItalic, face->width) != nullptr;
}

QString TukComFunc::postScriptName(const QFont& font)
{
    const Face* face = FaceCatalog::shared().of(font);
    return face != nullptr ? face->postScript : QString();
}
