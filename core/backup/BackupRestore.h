// BackupRestore: packs chosen parts of the application-setting folder into a ".vqbk" package and brings
// them back, after which the settings manager reloads what changed.
//
// Package ".vqbk": a ZIP of the folder "Contents", which mirrors the application-setting folder:
//   Contents/Template/<name>.vq                 label templates          (part 1)
//   Contents/Database/<name>.vqdb               databases                (part 2)
//   Contents/Database/HUXReturnAddress.vqra     return addresses         (part 4)
//   Contents/Default/HUXApplPref.vqdf, Contents/Default/HUXObjectPref.vqdf  preferences  (part 8)
//   Contents/PaperType/<id>.vqd                 label types              (part 16)
// Archive comment, 7 bytes: "VQBK." | flag byte (the parts asked for) | 0.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"

#include <cstdint>
#include <string>

enum BACKUPRESTOREFLAGS : std::uint32_t {
    BACKUPRESTOREFLAGS_NONE = 0,
    BACKUPRESTOREFLAGS_TEMPLATE = 1,
    BACKUPRESTOREFLAGS_DATABASE = 2,
    BACKUPRESTOREFLAGS_RETURNADDRESS = 4,
    BACKUPRESTOREFLAGS_PREFERENCES = 8,
    BACKUPRESTOREFLAGS_LABELTYPE = 16,
};

class BackupRestore {
public:
    BackupRestore() = delete;

    // Writes a package of the chosen parts to path: 0x1100 null path, 0x1007 a file there and overwrite 0,
    // 0x1000 no private work folder (nothing written), 0x1002 not packed, or a chosen part could not be saved
    // or copied (the package would be stale or short). The package is built beside path
    // and renamed over it only when complete, so an old file survives any failure. why, when given, receives
    // the reason of the first step that failed.
    static TUKSTATUS backupSettingsData(char* const& path, BACKUPRESTOREFLAGS flags, unsigned char const& overwrite,
        FileReason* why = nullptr);

    // Restores the chosen parts of the package at path and has the settings manager reload them.
    // The whole package is checked before anything changes: 0x1100 null path or not ".vqbk", 0x1006 no
    // package, 0x1300 no work folder, a missing part or (overwrite not 1) an existing file, 0x1002 a package
    // that does not unpack or holds anything but the parts' files, 0x1302 more than 99 label templates or
    // a database folder of 99 entries or more, 0x1301 nothing chosen. Each file is replaced in one step.
    // A package holding a link (or any entry that is no plain file) is refused with 0x1002 and the entry's
    // name in refusedEntry when given. why, when given, receives the reason of the first step that failed: what
    // was found in the package (an entry named outside its folders, a package that does not read) or the system's.
    static TUKSTATUS restoreSettingsData(char* const& path, BACKUPRESTOREFLAGS flags, unsigned char const& overwrite,
        std::string* refusedEntry = nullptr, FileReason* why = nullptr);

    // The flag byte of a package's comment; 0 for anything that is not a package of this kind. why, when given,
    // receives the reason when the comment could not be read (a file not there or not a package).
    static int getBackupFlags(char* const& path, FileReason* why = nullptr);
    static int isBackupFlagON(char* const& path, BACKUPRESTOREFLAGS flag);

    // Copies one file: 0x1006 when from is missing or the copy fails, 0x1007 when to exists and overwrite
    // is not 1; an existing to is replaced in one step.
    static TUKSTATUS restoreFile(std::string& from, std::string& to, unsigned char const& overwrite,
        FileReason* why = nullptr);
    // Has the settings manager reload the parts of flags; nothing when there is no settings manager.
    static TUKSTATUS loadRestoreFile(BACKUPRESTOREFLAGS flags);

    // Paths below a work folder; each appends to out and returns 0.
    static TUKSTATUS getVqbkContentsDirectory(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkTemplateDirectory(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkDatabaseDirectory(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkDefaultDirectory(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkLabelTypeDirectory(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkReturnAddressFilePath(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkApplPrefFilePath(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkObjectPrefFilePath(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkGeneralFilePath(std::string& out, std::string const& work);
    static TUKSTATUS getVqbkAddressFilePath(std::string& out, std::string const& work);

    // The same paths below the application-setting folder; each appends to out and returns 0.
    static TUKSTATUS getAppTemplateDirectory(std::string& out);
    static TUKSTATUS getAppDatabaseDirectory(std::string& out);
    static TUKSTATUS getAppDefaultDirectory(std::string& out);
    static TUKSTATUS getAppLabelTypeDirectory(std::string& out);
    static TUKSTATUS getAppReturnAddressFilePath(std::string& out);
    static TUKSTATUS getAppApplPrefFilePath(std::string& out);
    static TUKSTATUS getAppObjectPrefFilePath(std::string& out);
    static TUKSTATUS getAppGeneralFilePath(std::string& out);
    static TUKSTATUS getAppAddressFilePath(std::string& out);
};
