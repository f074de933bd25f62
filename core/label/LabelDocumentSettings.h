// What the label documents read from the settings manager: the label-template and database-template
// lists and the built-in general database. The settings manager registers itself here while it exists;
// while nothing is registered the readers behave as if there were no settings manager.
#pragma once

#include <vector>

class Database;
class TUKTemplateList;

class LabelDocumentSettings {
public:
    virtual ~LabelDocumentSettings() = default;

    // The lists, built first when empty; never null.
    virtual std::vector<TUKTemplateList>* getTemplateLabelListRef() = 0;
    virtual std::vector<TUKTemplateList>* getDBTemplateListRef() = 0;
    // Null when the built-in general database is not loaded.
    virtual Database* getDefaultGeneralRef() = 0;

    // The registered settings; null when none are.
    static LabelDocumentSettings* GetInstance();
    // Registers settings (null unregisters).
    static void setInstance(LabelDocumentSettings* settings);
};
