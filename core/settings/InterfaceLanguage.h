// Finding the interface language from the locale environment.
#pragma once

#include "core/base/LanguageID.h"

#include <string>
#include <vector>

// The interface language of this process (from LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
HUXLANGUAGEID getLanguageID();

// The first language tag (most preferred first) that names a supported language decides.
HUXLANGUAGEID getLanguageIDFromList(const std::vector<std::string>& preferredLanguages);

// The language tag of one POSIX locale name: "pt_BR.UTF-8" -> "pt-BR", "zh_CN" -> "zh-Hans".
std::string languageTagFromLocale(const std::string& locale);

// Preferred language tags from the values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG (null = unset).
std::vector<std::string> preferredLanguagesFromEnvironment(const char* language, const char* lcAll,
                                                           const char* lcMessages, const char* lang);
