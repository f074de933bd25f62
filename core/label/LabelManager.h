// LabelManager: the owner of the current label and the only reader and writer of ".vq" label files
// (container layout in LabelFile.h); also opens labels that do not become current and saves templates.
#pragma once

#include "core/base/ObjectType.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/files/FileReason.h"
#include "core/label/LabelDocumentTypes.h"
#include "core/label/LabelOpenFailure.h"
#include "core/label/PropertyTypes.h"

#include <string>

class Database;
class Label;
class LabelObject;
class OpenFolder;

class LabelManager {
public:
    // The instance, made with a new current label on first use; null when that fails.
    static LabelManager* GetInstance();
    static void DeleteInstance();

    virtual void debugMember();

    // The current label, owned by the manager.
    Label* getLabelRef() const { return mLabel; }
    LabelObject* getLabelObjectRef(tagTUKObjectID const& id, OBJECTTYPE* type) const;

    // Replaces the current label by a new one of that label type; counters start at 0.
    Label* newLabel(unsigned int const& labelTypeID, LABELORIWNTATION const& orientation, LABELFOLD const& folding,
        LABELCATEGORY const& category);

    // Writes the current label to path. 0x1007 when a file is there and overwrite is not 1 (nothing
    // changes); 0x1200 when a linked label has no database to embed. The file is replaced only when the
    // new one is complete; after a failure the old file and the label's file path are as they were.
    TUKSTATUS saveLabel(char* const& path, unsigned char const& overwrite, LABELTYPE kind);
    // Why the last saveLabel (or saveTemplateLabel) did not write its file, as the failing call said it: the
    // system's reason and the folder that refused; none known after a save that succeeded or failed for no file.
    const FileReason& lastSaveReason() const { return mSaveReason; }

    // Reads a label file. underManager 1: the label becomes current; 0: the caller owns it (closeLabel).
    // state (optional) receives the DBOPENSTATE. database (optional): the caller's database that receives a
    // linked label's database; without one the manager's current database does. Null on any failure,
    // with the current label and the sequence counters as they were.
    Label* openLabel(char* const& path, unsigned char const& underManager, DBOPENSTATE* state, Database** database);
    // Why the last openLabel returned null; None after one that succeeded.
    LabelOpenFailure lastOpenFailure() const { return mOpenFailure; }
    // The system's reason with it when the file was Unreadable or the work folder took no file (NoWorkSpace).
    const FileReason& lastOpenReason() const { return mOpenReason; }

    // Opens path as a separate label into *label (null on failure). 0x1100 for a null argument, else 0.
    static TUKSTATUS copyLabel(char* const& path, Label** label, Database** database);
    // Deletes a label that is not the current one; 0x1000 for null, the current label or no manager.
    static TUKSTATUS closeLabel(Label** label);

    // 0x1006 when no file is there, 0x1005 when it cannot be deleted.
    TUKSTATUS deleteLabel(char const*& path);
    bool isLabelExists(char const*& path);
    // The linked flag of a label file's comment, without unpacking; 0 for anything but a label file.
    unsigned char isLabelDBConnected(char const*& path);

    // Saves the current label as the user template of that name (over the listed one of that name).
    TUKSTATUS saveTemplateLabel(char* const& name, std::string* path);

private:
    LabelManager();
    virtual ~LabelManager();
    LabelManager(LabelManager const&) = delete;
    LabelManager& operator=(LabelManager const&) = delete;

    TUKSTATUS writeContents(OpenFolder const& contents, LABELTYPE kind);
    static void giveTemplateGeneralLayout(DBOPENSTATE* state, Database** database);
    static TUKSTATUS readLabelRecord(OpenFolder const& folder, Label*& label);
    static LabelOpenFailure containerFailure(const char* path, FileReason& why);
    // embedded: the path of the copy inside the file, unpacked into work (empty when it has none).
    TUKSTATUS loadLinkedDatabase(Label* label, OpenFolder const& work, std::string const& embedded, DBOPENSTATE* state,
        Database** database);

    Label* mLabel = nullptr;
    LabelOpenFailure mOpenFailure = LabelOpenFailure::None;
    FileReason mOpenReason;
    FileReason mSaveReason;
    static LabelManager* m_pInstance;
};
