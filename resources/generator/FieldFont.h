// The merge-field font "ZEDudu": its readable source (resources/fonts/*.font) and its build into a TrueType
// file, written by our own minimal writer (glyf outlines, format 4 cmap, the tables a font loader requires).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace resgen {

struct FieldFontSource {
    std::string name;
    int ascent = 800;
    int descent = 200;
    int advance = 1000;
    int boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0, boxRadius = 0, boxStroke = 0;
    int pixel = 50;
    std::map<char, std::vector<std::string>> marks;   // rows top to bottom
    std::vector<std::pair<unsigned, std::string>> glyphs; // character code, text shown, in code order
};

// False with a message naming the line when the source is incomplete or inconsistent.
bool parseFieldFontSource(std::string_view text, FieldFontSource& out, std::string& error);

// The TrueType bytes of the font.
std::string encodeFieldFont(FieldFontSource const& font);

// Reads sourceDir/fonts/ZEDudu.font and writes fontsDir/ZEDudu.ttf.
bool writeFieldFont(std::string const& sourceDir, std::string const& fontsDir, std::string& error);

} // namespace resgen
