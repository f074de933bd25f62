// The interface language: the tag table and the reading of the locale environment.
#include "core/settings/InterfaceLanguage.h"

#include <gtest/gtest.h>

namespace {

// Checks table by table how locale settings become an interface language. Locale names go through
// languageTagFromLocale to tags such as pt-BR, preferredLanguagesFromEnvironment builds the
// ordered tag list from four variables, and getLanguageIDFromList picks the language. The
// variables are passed in as plain arguments, so the tests neither read nor change the process
// environment and can run in any order. A row carries its input and the expected result, and a
// failure prints the row's note or locale.
struct ListCase {
    std::vector<std::string> tags;
    HUXLANGUAGEID expected;
    // Streamed into the failure message; an empty string marks a row whose tags explain
    // themselves.
    const char* why;
};

TEST(InterfaceLanguage, TagTable)
{
    // Two matching rules meet here. A region after the language is ignored, so de-AT gives German,
    // but Chinese needs exactly zh-Hans: zh-Hans-CN and zh-Hant both end at HUXLANGUAGEID_NONE. A
    // tag without a match does not stop the walk, so ko, sv, it reaches Italian.
    const ListCase cases[] = {
        {{"en"}, HUXLANGUAGEID_ENGLISH, "plain English"},
        {{"en-GB"}, HUXLANGUAGEID_ENGLISH, "prefix test: regions of a language count"},
        {{"ja"}, HUXLANGUAGEID_JAPANESE, ""},
        {{"de-AT"}, HUXLANGUAGEID_GERMAN, ""},
        {{"fr"}, HUXLANGUAGEID_FRENCH, ""},
        {{"it"}, HUXLANGUAGEID_ITALIAN, ""},
        {{"nl-BE"}, HUXLANGUAGEID_DUTCH, ""},
        {{"es-MX"}, HUXLANGUAGEID_SPANISH, ""},
        {{"pt-BR", "en"}, HUXLANGUAGEID_PORTUGUESE, "the first tag decides"},
        {{"zh-Hans"}, HUXLANGUAGEID_CHINESE_SIMPLIFIED, "whole-string test"},
        {{"zh-Hans-CN"}, HUXLANGUAGEID_NONE, "zh-Hans must be the whole tag"},
        {{"zh-Hant"}, HUXLANGUAGEID_NONE, "traditional Chinese is not offered"},
        {{"pl"}, HUXLANGUAGEID_POLISH, ""},
        {{"ru-RU"}, HUXLANGUAGEID_RUSSIAN, ""},
        {{"fr-CA", "en"}, HUXLANGUAGEID_FRENCH, "the first matching tag decides, not the test order"},
        {{"ko", "sv", "it"}, HUXLANGUAGEID_ITALIAN, "unknown tags are passed over"},
        {{"EN"}, HUXLANGUAGEID_NONE, "letter case matters"},
        {{}, HUXLANGUAGEID_NONE, "no preferred languages"},
        {{"", "C"}, HUXLANGUAGEID_NONE, "empty and C locale name no language"},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(getLanguageIDFromList(c.tags), c.expected) << c.why;
}

TEST(InterfaceLanguage, LocaleToTag)
{
    // The codeset after the dot and the modifier after the at sign are dropped, and the underscore
    // becomes a hyphen: en_GB.ISO-8859-1@x gives en-GB. Chinese is the exception, as its region
    // selects a script: CN and SG give zh-Hans, TW and HK give zh-Hant.
    const struct {
        const char* locale;
        const char* tag;
    } cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"de_DE@euro", "de-DE"},
        {"en_GB.ISO-8859-1@x", "en-GB"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"ja", "ja"},
        {"C.UTF-8", "C"},
        {"POSIX", "POSIX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageTagFromLocale(c.locale), c.tag) << c.locale;
}

// What a user's LANG typically holds, and the interface language it gives.
TEST(InterfaceLanguage, LocaleStrings)
{
    const struct {
        const char* lang;
        HUXLANGUAGEID expected;
    } cases[] = {
        {"en_US.UTF-8", HUXLANGUAGEID_ENGLISH},     {"en_GB.ISO-8859-1", HUXLANGUAGEID_ENGLISH},
        {"ja_JP.eucJP", HUXLANGUAGEID_JAPANESE},    {"de_CH.UTF-8", HUXLANGUAGEID_GERMAN},
        {"fr_BE@euro", HUXLANGUAGEID_FRENCH},       {"it_IT.UTF-8", HUXLANGUAGEID_ITALIAN},
        {"nl_NL.UTF-8", HUXLANGUAGEID_DUTCH},       {"es_AR.UTF-8", HUXLANGUAGEID_SPANISH},
        {"pt_BR.UTF-8", HUXLANGUAGEID_PORTUGUESE},  {"pt_PT@euro", HUXLANGUAGEID_PORTUGUESE},
        {"zh_CN.GB18030", HUXLANGUAGEID_CHINESE_SIMPLIFIED}, {"zh_SG.UTF-8", HUXLANGUAGEID_CHINESE_SIMPLIFIED},
        {"zh_TW.Big5", HUXLANGUAGEID_NONE},         {"zh_HK.UTF-8", HUXLANGUAGEID_NONE},
        {"pl_PL.UTF-8", HUXLANGUAGEID_POLISH},      {"ru_RU.KOI8-R", HUXLANGUAGEID_RUSSIAN},
        {"ko_KR.UTF-8", HUXLANGUAGEID_NONE},        {"C.UTF-8", HUXLANGUAGEID_NONE},
        {"POSIX", HUXLANGUAGEID_NONE},
    };
    // With the other three variables null, LANG alone decides. zh_TW.Big5, for example, becomes
    // zh-Hant, which matches no offered language.
    for (const auto& c : cases)
        EXPECT_EQ(getLanguageIDFromList(preferredLanguagesFromEnvironment(nullptr, nullptr, nullptr, c.lang)),
                  c.expected)
            << c.lang;
}

// The first four members stand in the parameter order of preferredLanguagesFromEnvironment. A null
// pointer means the variable is unset, an empty string that it is set to nothing; both must give
// the same result.
struct EnvCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    HUXLANGUAGEID expected;
    const char* why;
};

TEST(InterfaceLanguage, Environment)
{
    // LANGUAGE is a colon-separated list that is tried first, then one locale: the first non-empty
    // value of LC_ALL, LC_MESSAGES and LANG. So sv with LANG nl_NL falls through to Dutch, while
    // LC_ALL=C hides de_DE and leaves no language.
    const EnvCase cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", HUXLANGUAGEID_GERMAN, "LANG alone"},
        {nullptr, nullptr, "fr_FR", "de_DE", HUXLANGUAGEID_FRENCH, "LC_MESSAGES beats LANG"},
        {nullptr, "it_IT", "fr_FR", "de_DE", HUXLANGUAGEID_ITALIAN, "LC_ALL beats both"},
        {"ja_JP:en", "it_IT", nullptr, nullptr, HUXLANGUAGEID_JAPANESE, "LANGUAGE comes first"},
        {"sv:pl", nullptr, nullptr, "en_US", HUXLANGUAGEID_POLISH, "LANGUAGE list walked in order"},
        {"sv", nullptr, nullptr, "nl_NL", HUXLANGUAGEID_DUTCH, "locale after an unknown LANGUAGE list"},
        {"", "", "", "es_ES", HUXLANGUAGEID_SPANISH, "empty values count as unset"},
        {nullptr, "C", nullptr, "de_DE", HUXLANGUAGEID_NONE, "LC_ALL=C overrides LANG"},
        {"::ru", nullptr, nullptr, nullptr, HUXLANGUAGEID_RUSSIAN, "empty LANGUAGE entries skipped"},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", HUXLANGUAGEID_CHINESE_SIMPLIFIED, "simplified Chinese"},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", HUXLANGUAGEID_NONE, "traditional Chinese"},
        {nullptr, nullptr, nullptr, nullptr, HUXLANGUAGEID_NONE, "nothing set"},
    };
    for (const EnvCase& c : cases)
        EXPECT_EQ(getLanguageIDFromList(preferredLanguagesFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang)),
                  c.expected)
            << c.why;
}

} // namespace
