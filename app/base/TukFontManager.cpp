// TukFontManager: a table of the installed faces read from fontconfig (with the application's own fonts),
// and the name and trait lookups over it.
#include "app/base/TukFontManager.h"

#include "app/base/TukBundle.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <vector>

namespace {

// One installed face with its strings copied out of fontconfig, so it outlives the pattern it was
// read from.
struct Face {
    QString postScriptName;
    QString family;
    QString style;
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    bool bold = false;
    bool italic = false;
};

// Both hashes hold positions in faces rather than pointers, since the vector may move its elements
// while it grows. PostScript names are matched with their case, family names without it.
struct FaceTable {
    std::vector<Face> faces;
    QHash<QString, int> byPostScriptName;
    QHash<QString, std::vector<int>> byFamily; // every family name a face lists, folded to lower case
};

// Starts true so the first lookup builds the table; addApplicationFont sets it again and table()
// clears it.
bool gTableStale = true;

QString fcString(FcPattern* pattern, const char* object, int index)
{
    // The string still belongs to the pattern, hence the copy into a QString. An index past the
    // last value gives an empty string, which is how table() finds the end of a family list.
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int fcInt(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

Face faceOfPattern(FcPattern* p)
{
    Face face;
    face.postScriptName = fcString(p, FC_POSTSCRIPT_NAME, 0);
    face.family = fcString(p, FC_FAMILY, 0);
    face.style = fcString(p, FC_STYLE, 0);
    face.weight = fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    face.width = fcInt(p, FC_WIDTH, FC_WIDTH_NORMAL);
    // On fontconfig's scale demibold is 180 and medium 100, so a semi-bold face counts as bold and
    // a medium one does not.
    face.bold = face.weight >= FC_WEIGHT_DEMIBOLD;
    // Any slant other than roman counts, so oblique faces are italic here too.
    face.italic = fcInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    return face;
}

// Returns the one shared table, rebuilt in place when stale. A rebuild ends the life of pointers
// to its faces, so a Face* must not be kept across addApplicationFont.
FaceTable& table()
{
    static FaceTable t;
    // The placeholder font is ours and always wanted; it joins the table before the first lookup.
    static bool fieldFontTried = false;
    // Qt's font database needs the GUI application, so until that exists the attempt is put off,
    // not used up. This step comes before the stale test because a successful load marks the table
    // stale, and the same call then reads the new font.
    if (!fieldFontTried && QGuiApplication::instance() != nullptr) {
        fieldFontTried = true;
        TukFontManager::loadFieldIDFont();
    }
    if (!gTableStale)
        return t;
    gTableStale = false;
    t = FaceTable();
    // An empty pattern matches all fonts; the object set names the properties wanted back, and its
    // variadic list must end in a null pointer.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_WIDTH, FC_SLANT,
        static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            Face face = faceOfPattern(set->fonts[i]);
            // A face without a PostScript name or family could not be looked up. When two files
            // carry the same PostScript name, the first one listed is kept.
            if (face.postScriptName.isEmpty() || face.family.isEmpty() || t.byPostScriptName.contains(face.postScriptName))
                continue;
            // Taken before the push_back below, so it is the position the face is about to get;
            // nothing may leave the loop body between the two.
            const int index = static_cast<int>(t.faces.size());
            t.byPostScriptName.insert(face.postScriptName, index);
            for (int k = 0;; ++k) {
                const QString family = fcString(set->fonts[i], FC_FAMILY, k);
                if (family.isEmpty())
                    break;
                t.byFamily[family.toLower()].push_back(index);
            }
            t.faces.push_back(face);
        }
        // Destroys the listed patterns along with the set, which is possible because each Face
        // holds copies.
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return t;
}

TukFont fontOfFace(const Face& face, double size)
{
    return TukFont{face.postScriptName, face.family, face.style, size, face.bold, face.italic};
}

// The face a family name stands for: upright, normal width, the weight nearest regular.
const Face* regularFaceOfFamily(const QString& family)
{
    FaceTable& t = table();
    auto it = t.byFamily.constFind(family.toLower());
    if (it == t.byFamily.constEnd())
        return nullptr;
    const Face* best = nullptr;
    long bestScore = 0;
    for (int index : *it) {
        const Face& f = t.faces[static_cast<std::size_t>(index)];
        // Lowest score wins, and on a tie the earlier face. Against regular (80) and normal width
        // (100), an upright bold (200) scores 120, a condensed regular (75) 25000 and a regular
        // italic 100000, so weight gives way before width or slant.
        const long score = (f.italic ? 100000L : 0L) + std::abs(f.width - FC_WIDTH_NORMAL) * 1000L
            + std::abs(f.weight - FC_WEIGHT_REGULAR);
        if (best == nullptr || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    return best;
}

// An exact PostScript name goes first, so a name that is both a face and a family means that face.
const Face* faceNamed(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    FaceTable& t = table();
    auto it = t.byPostScriptName.constFind(name);
    if (it != t.byPostScriptName.constEnd())
        return &t.faces[static_cast<std::size_t>(*it)];
    return regularFaceOfFamily(name);
}

// The face of the same family with the wanted traits, nearest in width and weight; none when the family
// has no such face.
const Face* faceWithTraits(const Face& from, bool bold, bool italic)
{
    // Already right: the face itself is returned, even when a sibling has a more usual weight.
    if (from.bold == bold && from.italic == italic)
        return &from;
    FaceTable& t = table();
    auto it = t.byFamily.constFind(from.family.toLower());
    if (it == t.byFamily.constEnd())
        return nullptr;
    // The weight to aim at changes only when boldness does: regular to bold aims at 200, bold to
    // regular at 80, and a change of slant alone keeps the face's own weight.
    const int wantWeight = bold ? (from.bold ? from.weight : FC_WEIGHT_BOLD) : (from.bold ? FC_WEIGHT_REGULAR : from.weight);
    const Face* best = nullptr;
    long bestScore = 0;
    for (int index : *it) {
        const Face& f = t.faces[static_cast<std::size_t>(index)];
        if (f.bold != bold || f.italic != italic)
            continue;
        // From a regular face of normal width to bold, a bold face scores 0, a demibold 20 and a
        // condensed bold 25000.
        const long score = std::abs(f.width - from.width) * 1000L + std::abs(f.weight - wantWeight);
        if (best == nullptr || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

std::optional<TukFont> TukFontManager::fontWithName(const QString& name, double size)
{
    const Face* face = faceNamed(name);
    if (face == nullptr)
        return std::nullopt;
    return fontOfFace(*face, size);
}

std::optional<TukFont> TukFontManager::fontWithFontName(const QString& name, double size, bool isBold, bool isItalic)
{
    const Face* face = faceNamed(name);
    if (face == nullptr)
        return std::nullopt;
    const Face* converted = faceWithTraits(*face, face->bold || isBold, face->italic || isItalic);
    // Traits are found together or not at all: if both are asked for and the family has bold but
    // no bold italic, the original face comes back, not the bold one.
    return fontOfFace(converted != nullptr ? *converted : *face, size);
}

std::optional<TukFont> TukFontManager::fontWithFontFullName(const QString& name, double size, bool isBold,
    bool isItalic)
{
    const std::optional<TukFont> face = fontWithName(name, size);
    if (!face)
        return std::nullopt;
    // Only the family is carried over, so a bold face named here does not stay bold by itself;
    // isBold and isItalic decide.
    return fontWithFontName(face->family, size, isBold, isItalic);
}

std::optional<TukFont> TukFontManager::fontWithFont(const TukFont& font, bool isBold, bool isItalic)
{
    // Starts again from the family, so the traits font already has must be passed in to be kept.
    return fontWithFontName(font.family, font.pointSize, isBold, isItalic);
}

bool TukFontManager::isBoldFontName(const QString& name)
{
    const Face* face = faceNamed(name);
    return face != nullptr && face->bold;
}

bool TukFontManager::isItalicFontName(const QString& name)
{
    const Face* face = faceNamed(name);
    return face != nullptr && face->italic;
}

bool TukFontManager::isValidateFontName(const QString& name)
{
    return !name.isEmpty() && table().byPostScriptName.contains(name);
}

TukFont TukFontManager::userFontOfSize(double size)
{
    static QString postScriptName;
    // The name found is kept between calls and worked out again when it is empty or no longer in
    // the table.
    if (postScriptName.isEmpty() || !isValidateFontName(postScriptName)) {
        // What fontconfig gives for the application font's family, so an unknown family still gives a face.
        const QString family = QGuiApplication::instance() != nullptr ? QGuiApplication::font().family()
                                                                      : QStringLiteral("sans-serif");
        const QByteArray name = family.toUtf8();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.constData()));
        if (pattern != nullptr) {
            // Both substitutions must precede FcFontMatch: the first applies the configured
            // aliases, the second fills in values the pattern leaves open.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match != nullptr) {
                postScriptName = fcString(match, FC_POSTSCRIPT_NAME, 0);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    // Without a usable match the first listed face serves, and with an empty table a made-up Sans
    // description, so callers always get a font.
    if (const Face* face = faceNamed(postScriptName))
        return fontOfFace(*face, size);
    FaceTable& t = table();
    if (!t.faces.empty())
        return fontOfFace(t.faces.front(), size);
    return TukFont{QStringLiteral("Sans"), QStringLiteral("Sans"), QString(), size, false, false};
}

bool TukFontManager::addApplicationFont(const QString& path)
{
    if (QFontDatabase::addApplicationFont(path) < 0)
        return false;
    // Qt hands the file to its own database only; fontconfig's application set makes the face known by its
    // PostScript name here too.
    const QByteArray file = QFile::encodeName(path);
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.constData()));
    gTableStale = true;
    return true;
}

bool TukFontManager::loadFieldIDFont()
{
    // -1 is untried, 0 failed, 1 loaded. A failure is remembered as well, so the file is not
    // looked for again in this run.
    static int loaded = -1;
    if (loaded < 0) {
        const QString path = TukBundle::mainBundle().resourcePath(QStringLiteral("fonts/ZEDudu.ttf"));
        loaded = QFile::exists(path) && addApplicationFont(path) ? 1 : 0;
    }
    return loaded == 1;
}
