// Sample labels: the settings manager is started in a private home whose installed resources are the tree
// being generated, so the label types are the generated ones and no user folder is touched. A shipped label
// must be the same bytes in every build: its identifiers come from its file name and the path it records is
// its own file name, never the build machine's folder.
#include "SampleLabels.h"

#include "Output.h"
#include "Table.h"

#include "core/base/ObjectID.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"
#include "core/text/TUKString.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace resgen {

namespace {

// Sets environment variables for the life of the object and puts the old values back.
class ScopedEnvironment {
public:
    void set(char const* name, std::string const& value)
    {
        char const* old = std::getenv(name);
        mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Identifiers of the label being made: a counter from a seed taken from the label's file name, mixed into
// 16 bytes shaped as a random UUID (version 4, variant 1) like the ones libuuid gives.
struct RepeatableIDs {
    static inline std::uint64_t seed = 0;
    static inline std::uint64_t counter = 0;

    static void start(std::string const& name)
    {
        std::uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        seed = hash;
        counter = 0;
    }

    static std::uint64_t mix(std::uint64_t x) // splitmix64
    {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    static tagTUKObjectID next()
    {
        ++counter;
        std::uint64_t const halves[2] = {mix(seed + 2 * counter), mix(seed + 2 * counter + 1)};
        tagTUKObjectID id;
        for (int i = 0; i < 16; ++i)
            id.bytes[i] = static_cast<std::uint8_t>(halves[i / 8] >> (8 * (i % 8)));
        id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
        id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
        return id;
    }
};

// Runs in a folder for the life of the object and goes back to the old one.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(std::string const& folder)
    {
        std::error_code ec;
        mOld = std::filesystem::current_path(ec);
        if (!ec)
            std::filesystem::current_path(folder, ec);
        mOk = !ec;
    }
    ~ScopedCurrentFolder()
    {
        std::error_code ec;
        if (!mOld.empty())
            std::filesystem::current_path(mOld, ec);
    }
    bool ok() const { return mOk; }

private:
    std::filesystem::path mOld;
    bool mOk = false;
};

std::string unescapeLines(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Saves the label as `built`/<file name>; the label records only the file name.
bool makeLabel(TableRow const& row, std::string const& where, std::string const& built, std::string& error)
{
    long id = 0;
    if (!parseNumber(row.fields[2], 10000, 99999, id)) {
        error = where + "a label-type ID from 10000 to 99999";
        return false;
    }
    unsigned int const typeID = static_cast<unsigned int>(id);
    std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(typeID);
    LabelManager* labels = LabelManager::GetInstance();
    if (!type || !labels) {
        error = where + "label type " + row.fields[2] + " is not generated";
        return false;
    }
    auto const category = static_cast<LABELCATEGORY>(type->getLabelInfoRef()->category);
    Label* label = labels->newLabel(typeID, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL, category);
    if (!label) {
        error = where + "no label";
        return false;
    }
    // Paper and margins are in dots of 1/300 inch, objects in points from the printable area's corner. The
    // label is shown turned (orientation 1101): the area is the paper's height across and its width down, as
    // a new label's default text is made.
    float const toPoints = 72.0f / 300.0f;
    tagTUKSize const paper = type->getPaperSize();
    tagTUKMargin const margin = type->getPaperMargin();
    float const across = (paper.height - margin.top - margin.bottom) * toPoints;
    float const down = (paper.width - margin.left - margin.right) * toPoints;
    tagTUKPoint const from{0.1f, 0.1f};
    tagTUKPoint const to{across - 0.2f, down - 0.2f};
    char name[] = "Text";
    LabelObject* object = LabelObjectCreator::objectCreate(from, to, name, nullptr, OBJECTTYPE_TEXT);
    if (!object || label->getRootLabelObjectRef()->addLabelObject(object, 1) != TUK_OK) {
        if (object)
            object->Release();
        error = where + "the text object could not be made";
        return false;
    }
    object->Release();
    std::string text = unescapeLines(row.fields[4]);
    char* chars = text.data();
    static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(chars, nullptr);
    label->setDefaultTextID(object->getObjectID());

    bool const isTemplate = row.fields[0] == "template";
    if (isTemplate) {
        std::string templateName = row.fields[3];
        char* nameText = templateName.data();
        label->setTemplateName(nameText);
        // Shipped templates show the first of the template icons.
        std::string icon = "temp002.png";
        char* iconText = icon.data();
        label->setTemplateImagePath(iconText);
    }
    ScopedCurrentFolder inBuilt(built);
    std::string path = std::filesystem::path(row.fields[1]).filename().string();
    char* pathText = path.data();
    if (!inBuilt.ok() || labels->saveLabel(pathText, 1, isTemplate ? LABELTYPE_TEMPLATE : LABELTYPE_LABEL) != TUK_OK) {
        error = where + "the label could not be saved";
        return false;
    }
    return true;
}

} // namespace

bool writeSampleLabels(std::string const& sourceDir, std::string const& shareDir, std::string& error)
{
    std::string const table = sourceDir + "/samples/Samples.txt";
    std::vector<TableRow> rows;
    if (!readTable(table, rows, error))
        return false;
    WorkFolder home;
    WorkFolder built;
    if (!home.ok() || !built.ok()) {
        error = "no private work folder";
        return false;
    }
    ScopedEnvironment environment;
    environment.set("HOME", home.path());
    environment.set("XDG_DATA_HOME", home.path() + "/data");
    environment.set("XDG_CONFIG_HOME", home.path() + "/config");
    environment.set("VARNETTA_SHARE_DIR", shareDir);
    environment.set("LANGUAGE", "en");

    bool ok = AppSettingManager::GetInstance() != nullptr;
    if (!ok)
        error = "the settings manager could not start";
    int index = 0;
    for (TableRow const& row : rows) {
        if (!ok)
            break;
        std::string const where = table + ":" + std::to_string(row.line) + ": ";
        if (row.fields.size() != 5 || (row.fields[0] != "label" && row.fields[0] != "template")
            || row.fields[1].find("..") != std::string::npos) {
            error = where + "expected a kind, a file, a label-type ID, a template name and a text";
            ok = false;
            break;
        }
        // A folder of its own for each label, so two rows may ship files of the same name.
        std::string const folder = built.path() + "/" + std::to_string(index++);
        const FileStatus made = FileManager::makeFolder(folder.c_str(), false);
        ok = made.ok();
        if (!ok)
            error = "cannot make " + folder + ": " + failureOf(made);
        RepeatableIDs::start(row.fields[1]);
        setObjectIDSource(&RepeatableIDs::next);
        ok = ok && makeLabel(row, where, folder, error);
        setObjectIDSource(nullptr);
        std::string const file = folder + "/" + std::filesystem::path(row.fields[1]).filename().string();
        std::string const target =
            (row.fields[0] == "template" ? shareDir + "/.Varnetta/" : shareDir + "/.Documents/Varnetta/") + row.fields[1];
        std::string const targetFolder = target.substr(0, target.rfind('/'));
        if (ok) {
            if (const FileStatus madeTarget = FileManager::makeFolder(targetFolder.c_str(), true); !madeTarget) {
                error = "cannot make " + targetFolder + ": " + failureOf(madeTarget);
                ok = false;
            }
        }
        ok = ok && writeIfChanged(target, readWhole(file), error);
    }
    LabelManager::DeleteInstance();
    AppSettingManager::DeleteInstance();
    DatabaseManager::DeleteInstance();
    return ok;
}

} // namespace resgen
