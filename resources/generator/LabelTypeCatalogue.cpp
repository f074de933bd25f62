// Label-type packages from the readable tables: density profiles first, then one package per type.
#include "LabelTypeCatalogue.h"

#include "LabelPictures.h"
#include "Output.h"
#include "PngWriter.h"
#include "Table.h"

#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/labeltype/LabelTypeWriter.h"
#include "core/labeltype/OwnedText.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace resgen {

namespace {

// Turns two text tables into installed label-type packages. writeLabelTypes loads the density
// profiles into a map first, because buildPackage looks up each label's profile there by name
// while it fills the record and draws both pictures. A finished package is written in a private
// work folder, read back and installed only if its bytes differ. Unlisted packages are removed
// last, so a fault in a table row returns before any removal, though packages of earlier rows may
// already be installed.
constexpr int kLanguages = 11;

std::string where(std::string const& table, TableRow const& row)
{
    return table + ":" + std::to_string(row.line) + ": ";
}

// Rows that share a first field collect under that name in file order, and that order is kept in
// the label record. On failure the map may hold part of the table, so the caller must drop it.
bool readProfiles(std::string const& path, std::map<std::string, std::vector<_DENSITY_OFFSET>>& profiles,
                  std::string& error)
{
    std::vector<TableRow> rows;
    if (!readTable(path, rows, error))
        return false;
    for (TableRow const& row : rows) {
        long value1 = 0, value2 = 0;
        if (row.fields.size() != 5 || row.fields[0].empty() || !parseNumber(row.fields[2], 0, 65535, value1)
            || !parseNumber(row.fields[3], 0, 65535, value2)) {
            error = where(path, row) + "expected profile | printer kind | value 1 | value 2 | entries";
            return false;
        }
        _DENSITY_OFFSET record;
        ownedtext::replace(record.name, row.fields[1].empty() ? nullptr : row.fields[1].c_str());
        record.value1 = static_cast<std::uint16_t>(value1);
        record.value2 = static_cast<std::uint16_t>(value2);
        // Entries are split at commas, then at spaces. Doubled spaces leave empty parts, which are
        // dropped, so "a  1 2 3" still has four; a trailing comma leaves an entry with no parts,
        // which is refused.
        for (std::string const& text : splitTrimmed(row.fields[4], ',')) {
            std::vector<std::string> parts;
            for (std::string const& part : splitTrimmed(text, ' '))
                if (!part.empty())
                    parts.push_back(part);
            long offsets[3] = {};
            if (parts.size() != 4 || !parseNumber(parts[1], -128, 127, offsets[0])
                || !parseNumber(parts[2], -128, 127, offsets[1]) || !parseNumber(parts[3], -128, 127, offsets[2])) {
                error = where(path, row) + "an entry is \"name high middle low\": " + text;
                return false;
            }
            _TBL_DENSITY entry;
            ownedtext::replace(entry.name, parts[0].c_str());
            for (int i = 0; i < 3; ++i)
                entry.offset[i] = static_cast<std::int8_t>(offsets[i]);
            record.entries.push_back(entry);
        }
        // The count is stored in one byte, so 255 is the upper limit: 256 entries would be
        // recorded as 0.
        if (record.entries.size() < LABEL_DENSITY_ENTRIES || record.entries.size() > 255) {
            error = where(path, row) + "a record needs at least two entries";
            return false;
        }
        record.count = static_cast<std::uint8_t>(record.entries.size());
        profiles[row.fields[0]].push_back(record);
    }
    // The record count can only be checked after the loop, since the rows of a profile need not
    // stand together.
    for (auto const& [name, records] : profiles)
        if (records.size() != LABEL_DENSITY_RECORDS) {
            error = path + ": profile \"" + name + "\" needs exactly four records";
            return false;
        }
    return true;
}

// The position in the list is the stored value, so "shipping" gives 2; reordering the names would
// change the category of existing rows. The match is exact, and category is left alone when
// nothing matches.
bool parseCategory(std::string const& text, std::uint8_t& category)
{
    static char const* const names[] = {"other", "address", "shipping", "multi", "badge"};
    for (std::uint8_t i = 0; i < 5; ++i)
        if (text == names[i]) {
            category = i;
            return true;
        }
    return false;
}

// Millimetres as written in the table (a plain decimal) and in 1/300 inch.
bool parseMillimetres(std::string const& text, std::uint16_t& dots)
{
    char* end = nullptr;
    double const mm = std::strtod(text.c_str(), &end);
    // Written as !(mm > 0) so that "nan", which strtod accepts, is refused too. The limit of 5000
    // mm gives 59055 dots, which still fits 16 bits.
    if (text.empty() || end == nullptr || *end != '\0' || !(mm > 0) || mm > 5000)
        return false;
    // Rounded to the nearest dot: 62 mm is 732.28 and becomes 732.
    dots = static_cast<std::uint16_t>(std::lround(mm * 300.0 / 25.4));
    return true;
}

// The name line joins its parts with ";", so a semicolon inside a name would shift the parts after
// it.
bool plainName(std::string const& text)
{
    return !text.empty() && text.find_first_of(";\r\n") == std::string::npos;
}

// Succeeds only for a row of eleven fields, which the caller relies on when it reads the model
// name from the row afterwards. The ID goes back through id, as it becomes the file name. On
// failure the package may be partly filled.
bool buildPackage(std::string const& table, TableRow const& row,
                  std::map<std::string, std::vector<_DENSITY_OFFSET>> const& profiles, long& id,
                  LabelTypeWriter::Package& package, std::string& error)
{
    auto const& f = row.fields;
    long version = 0, rotation = 0;
    _LABEL& label = package.label;
    std::vector<std::string> const margins = f.size() == 11 ? splitTrimmed(f[5], ',') : std::vector<std::string>();
    long margin[4] = {};
    // The field count is tested first, because the later tests index up to f[9]. The length test
    // on the ID leaves it a single spelling: "+10000" and "010000" are in range but have six
    // characters.
    bool ok = f.size() == 11 && parseNumber(f[0], 10000, 99999, id) && f[0].size() == 5
              && parseNumber(f[1], 0, 255, version) && parseCategory(f[2], label.category)
              && parseMillimetres(f[3], label.paperWidth) && parseMillimetres(f[4], label.paperHeight)
              && margins.size() == 4 && parseNumber(f[6], 0, 255, rotation) && plainName(f[7]) && plainName(f[8])
              && plainName(f[9]);
    for (int i = 0; ok && i < 4; ++i)
        ok = parseNumber(margins[i], 0, 255, margin[i]);
    if (!ok) {
        error = where(table, row) + "a field is missing or out of range";
        return false;
    }
    auto const profile = profiles.find(f[10]);
    if (profile == profiles.end()) {
        error = where(table, row) + "no density profile \"" + f[10] + "\"";
        return false;
    }
    label.version = static_cast<std::uint8_t>(version);
    // The table gives margins as left, right, top, bottom: "3,4,5,6" puts 5 at the top. The range
    // checks above make these narrowing casts lossless.
    label.leftMargin = static_cast<std::uint8_t>(margin[0]);
    label.rightMargin = static_cast<std::uint8_t>(margin[1]);
    label.topMargin = static_cast<std::uint8_t>(margin[2]);
    label.bottomMargin = static_cast<std::uint8_t>(margin[3]);
    label.rotation = static_cast<std::uint8_t>(rotation);
    label.density = profile->second;
    label.densityCount = static_cast<std::uint8_t>(label.density.size());

    // The size is taken from the table's text, not worked back from the rounded dots, so "62" and
    // "29" end the line with "62 x 29 mm". The same line is used for all kLanguages entries.
    std::string const line = f[7] + ";" + f[8] + ";" + f[9] + ";" + f[3] + " x " + f[4] + " mm";
    package.nameLines.assign(kLanguages, line);

    unsigned marginDots[4] = {label.leftMargin, label.rightMargin, label.topMargin, label.bottomMargin};
    package.image = encodePng(drawLabelImage(label.paperWidth, label.paperHeight, marginDots));
    package.thumbnail = encodePng(drawLabelThumbnail(label.paperWidth, label.paperHeight, label.category));
    if (package.image.empty() || package.thumbnail.empty()) {
        error = where(table, row) + "the pictures could not be encoded";
        return false;
    }
    return true;
}

} // namespace

bool writeLabelTypes(std::string const& sourceDir, std::string const& paperTypeDir, std::string& error)
{
    std::map<std::string, std::vector<_DENSITY_OFFSET>> profiles;
    if (!readProfiles(sourceDir + "/labeltypes/Density.txt", profiles, error))
        return false;
    std::string const table = sourceDir + "/labeltypes/LabelTypes.txt";
    std::vector<TableRow> rows;
    if (!readTable(table, rows, error))
        return false;

    WorkFolder work;
    if (!work.ok()) {
        error = "no private work folder";
        return false;
    }
    std::set<std::string> files;
    std::set<std::string> models;
    for (TableRow const& row : rows) {
        long id = 0;
        LabelTypeWriter::Package package;
        if (!buildPackage(table, row, profiles, id, package, error))
            return false;
        std::string const name = std::to_string(id) + ".vqd";
        // insert reports false for a value already present. Without this check a repeated ID would
        // replace the package built for the earlier row.
        if (!files.insert(name).second || !models.insert(row.fields[8]).second) {
            error = where(table, row) + "ID or model name listed twice";
            return false;
        }
        std::string const built = work.path() + "/" + name;
        if (LabelTypeWriter::writePackage(built.c_str(), package) != TUK_OK) {
            error = where(table, row) + "the package could not be written";
            return false;
        }
        // The writer needs a path, so the package is read back from the work folder for the
        // comparison; an unchanged one keeps its modification time.
        if (!writeIfChanged(paperTypeDir + "/" + name, readWhole(built), error))
            return false;
    }
    for (std::string const& name : FileManager::contentsOfDirectoryAtPath(paperTypeDir.c_str())) {
        // The length test comes first because size() - 4 would wrap round for shorter names. Files
        // with another ending are kept, as are the names collected from this run's rows.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".vqd") != 0 || files.count(name) != 0)
            continue;
        if (const FileStatus removed = FileManager::remove((paperTypeDir + "/" + name).c_str()); !removed) {
            error = paperTypeDir + "/" + name + ": a label type no longer listed could not be removed: "
                + failureOf(removed);
            return false;
        }
    }
    return true;
}

} // namespace resgen
