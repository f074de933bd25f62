// OBJECTTYPE: the kind code that opens every serialized label object and the label record.
#pragma once

enum OBJECTTYPE : int {
    OBJECTTYPE_BASE = 0,       // LabelObject's own answer; no default creator
    OBJECTTYPE_TEXT = 1,
    OBJECTTYPE_PICTURE = 2,
    OBJECTTYPE_BARCODE = 3,
    OBJECTTYPE_ILLUST = 4,     // drawn shape
    OBJECTTYPE_FRAME = 5,      // decorative frame
    OBJECTTYPE_DATETIME = 6,
    OBJECTTYPE_ADDRESS = 7,    // return address
    OBJECTTYPE_LABEL = 8,      // the label document itself; makes no object
    OBJECTTYPE_UNUSED9 = 9,    // makes no object
    OBJECTTYPE_ROOT = 10,
    OBJECTTYPE_GROUP = 11,
};

// Number of per-kind counters (codes 0 to 11).
inline constexpr int OBJECTTYPE_COUNT = 12;
