// Version texts and the core's small user-defaults store, used at start-up to detect a new version.
//
// The store is the file $XDG_CONFIG_HOME/Varnetta/core.conf (XDG_CONFIG_HOME defaults to ~/.config),
// one "key=value" per line; "\\", "\n", "\r" and, in keys, "=" are written as "\\\\", "\\n", "\\r", "\\=".
#pragma once

#include <string>

// -1 when either text is empty; else the texts as up to four "."-separated numbers (missing ones 0),
// compared from the first: 1 when a is greater, -1 when smaller, 0 when equal.
int compareVersion(std::string a, std::string b);

// The application's version text.
std::string getCurrentAppVersion();

// The value stored under key; empty when key is empty or nothing is stored. *length (when given and the
// result is not empty) receives its byte length.
std::string getRegistoryValue(std::string key, unsigned long* length = nullptr);

// Stores value under key and writes the store out at once; nothing happens when either is empty.
void setRegistoryValue(std::string key, std::string value);

// The store when it is there but could not be read (a pipe or a folder in its place, no permission): its path and
// why (an errno value or one of FileReason's reasons): the first such read since the last take, which forgets it;
// an empty path when every read found the store or nothing. Such a store is not written over.
struct RegistryUnread {
    std::string path;
    int error = 0;
};
RegistryUnread takeRegistryReadFailure();
