// Finds the interface language: locale environment -> language tags -> HUXLANGUAGEID.
#include "core/settings/InterfaceLanguage.h"

#include <cstdlib>
#include <string_view>

namespace {

// Turns the values of four locale variables into one supported language code. Each locale name is
// first rewritten as a language tag, with Chinese regions becoming a script, and the tags are
// collected strongest first. They are then held against a fixed table, and the first tag that
// matches a row decides. No state is kept between calls, and only getLanguageID() reads the
// environment, so the other functions can be run on given values.
struct LanguageTest {
    std::string_view text;
    bool wholeString; // else a prefix test
    HUXLANGUAGEID id;
};

// Tried in this order for each tag; letter case matters.
constexpr LanguageTest kTests[] = {
    {"en", false, HUXLANGUAGEID_ENGLISH},
    {"de", false, HUXLANGUAGEID_GERMAN},
    {"fr", false, HUXLANGUAGEID_FRENCH},
    {"it", false, HUXLANGUAGEID_ITALIAN},
    {"nl", false, HUXLANGUAGEID_DUTCH},
    {"es", false, HUXLANGUAGEID_SPANISH},
    {"pt", false, HUXLANGUAGEID_PORTUGUESE},
    {"zh-Hans", true, HUXLANGUAGEID_CHINESE_SIMPLIFIED},
    {"ja", false, HUXLANGUAGEID_JAPANESE},
    {"pl", false, HUXLANGUAGEID_POLISH},
    {"ru", false, HUXLANGUAGEID_RUSSIAN},
};

// Chinese locales name a region; the interface language is chosen by script.
struct ChineseRegion {
    std::string_view locale;
    std::string_view tag;
};

// No row of kTests takes "zh-Hant", so such a tag is passed over and the next preferred one is
// tried.
constexpr ChineseRegion kChinese[] = {
    {"zh-CN", "zh-Hans"}, {"zh-SG", "zh-Hans"},
    {"zh-TW", "zh-Hant"}, {"zh-HK", "zh-Hant"}, {"zh-MO", "zh-Hant"},
};

bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

} // namespace

HUXLANGUAGEID getLanguageIDFromList(const std::vector<std::string>& preferredLanguages)
{
    // The user's order outranks the table's: "ja-JP" before "en-US" gives Japanese, although
    // English is tested first.
    for (const std::string& tag : preferredLanguages) {
        for (const LanguageTest& test : kTests) {
            const bool match = test.wholeString ? tag == test.text : tag.starts_with(test.text);
            if (match)
                return test.id;
        }
    }
    return HUXLANGUAGEID_NONE;
}

std::string languageTagFromLocale(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    // Must come before the region lookup, whose names are spelled with hyphens: "zh_TW.UTF-8"
    // becomes "zh_TW", "zh-TW", then "zh-Hant".
    for (char& c : tag)
        if (c == '_')
            c = '-';
    for (const ChineseRegion& region : kChinese)
        if (tag == region.locale)
            return std::string(region.tag);
    return tag;
}

std::vector<std::string> preferredLanguagesFromEnvironment(const char* language, const char* lcAll,
                                                           const char* lcMessages, const char* lang)
{
    std::vector<std::string> tags;
    if (isSet(language)) {
        std::string_view list(language);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            // Skips the gap in a list such as "de::fr".
            if (!entry.empty())
                tags.push_back(languageTagFromLocale(std::string(entry)));
            if (colon == std::string_view::npos)
                break;
            list.remove_prefix(colon + 1);
        }
    }
    // Only the strongest of the three is the locale in force.
    for (const char* value : {lcAll, lcMessages, lang}) {
        // An empty value counts as unset, so the next variable decides.
        if (isSet(value)) {
            tags.push_back(languageTagFromLocale(value));
            break;
        }
    }
    return tags;
}

HUXLANGUAGEID getLanguageID()
{
    return getLanguageIDFromList(preferredLanguagesFromEnvironment(
        std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}
