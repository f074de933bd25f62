// What the label-type lookups read from the settings manager: the installed label-type list, the display
// unit and the interface language. The settings manager registers itself here for as long as it exists;
// while nothing is registered the lookups behave as if there were no settings manager.
#pragma once

#include "core/base/LanguageID.h"

#include <memory>
#include <vector>

class TUKLabelType;

class LabelTypeSource {
public:
    virtual ~LabelTypeSource() = default;

    // The installed list, in model-name order; never null.
    virtual std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() = 0;
    // 1 millimetres, 2 inches.
    virtual int getUnitOnDislpay() const = 0;
    virtual HUXLANGUAGEID getLangID() const = 0;

    // The registered source; null when none is.
    static LabelTypeSource* GetInstance();
    // Registers source (null unregisters).
    static void setInstance(LabelTypeSource* source);
};
