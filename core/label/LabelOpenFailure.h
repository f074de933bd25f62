// Why a label file did not open, for the message a user reads.
#pragma once

enum class LabelOpenFailure {
    None,
    NotThere,     // no file at that path
    Unreadable,   // the system refused to read it; the reason comes with it (LabelManager::lastOpenReason)
    Empty,        // a file of no byte
    NotALabel,    // some other kind of file
    Damaged,      // a label file whose contents cannot be read back
    NewerVersion, // a sound label of a label type not installed here, as a newer version makes them
    NoWorkSpace,  // the private work folder took no file (a full disk); the reason comes with it
};
