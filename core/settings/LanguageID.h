// The interface language: its codes and how it is found from the locale environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum HUXLANGUAGEID : std::int32_t {
    HUXLANGUAGEID_NONE = 0,
    HUXLANGUAGEID_ENGLISH = 1,
    HUXLANGUAGEID_JAPANESE = 2,
    HUXLANGUAGEID_GERMAN = 3,
    HUXLANGUAGEID_FRENCH = 4,
    HUXLANGUAGEID_ITALIAN = 5,
    HUXLANGUAGEID_DUTCH = 6,
    HUXLANGUAGEID_SPANISH = 7,
    HUXLANGUAGEID_PORTUGUESE = 8,
    HUXLANGUAGEID_CHINESE_SIMPLIFIED = 9,
    HUXLANGUAGEID_POLISH = 10,
    HUXLANGUAGEID_RUSSIAN = 11,
};

// The interface language of this process (from LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
HUXLANGUAGEID getLanguageID();

// The first language tag (most preferred first) that names a supported language decides.
HUXLANGUAGEID getLanguageIDFromList(const std::vector<std::string>& preferredLanguages);

// The language tag of one POSIX locale name: "pt_BR.UTF-8" -> "pt-BR", "zh_CN" -> "zh-Hans".
std::string languageTagFromLocale(const std::string& locale);

// Preferred language tags from the values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG (null = unset).
std::vector<std::string> preferredLanguagesFromEnvironment(const char* language, const char* lcAll,
                                                           const char* lcMessages, const char* lang);
