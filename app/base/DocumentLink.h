// What the interface document manager asks of the core: the label manager with its current label, the current
// database, and the settings (installed label types, recent lists, print settings). One object serves all three,
// so the document roads can run against a stand-in core; a room that needs one part takes that part.
#pragma once

#include "app/base/DocDatabaseLink.h"
#include "app/base/DocLabelLink.h"
#include "app/base/DocSettingsLink.h"

class DocumentLink : public DocLabelLink, public DocDatabaseLink, public DocSettingsLink {
public:
    ~DocumentLink() override = default;
};
