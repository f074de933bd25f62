// The settings' installed label types as the core's lookups see them, for a test or benchmark without the settings
// tree: each type has a paper with room on it, since a label without one is not written.
#pragma once

#include "core/base/Serializer.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/TUKLabelType.h"

#include <memory>
#include <vector>

namespace testtypes {

class InstalledLabelTypes : public LabelTypeSource {
public:
    InstalledLabelTypes() { setInstance(this); }
    ~InstalledLabelTypes() override { setInstance(nullptr); }
    InstalledLabelTypes(const InstalledLabelTypes&) = delete;
    InstalledLabelTypes& operator=(const InstalledLabelTypes&) = delete;

    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return &list; }
    int getUnitOnDislpay() const override { return 1; }
    HUXLANGUAGEID getLangID() const override { return HUXLANGUAGEID_NONE; }

    // A type with that ID and a paper of 331 x 1051 dots with margins 1, 2, 3, 4 (left, right, top, bottom); false
    // when the type could not be made.
    bool install(unsigned int id)
    {
        std::vector<unsigned char> record(64);
        Serializer writer(record.data(), static_cast<unsigned long>(record.size()), 1);
        char name[] = "t.vqd";
        writer.write(name);
        writer.write(id);
        Serializer reader(record.data(), static_cast<unsigned long>(record.size()), 0);
        std::shared_ptr<TUKLabelType> type(TUKLabelType::deserialize(reader));
        if (type == nullptr)
            return false;
        _LABEL* data = type->getLabelInfoRef();
        data->version = 3;
        data->paperWidth = 331;
        data->paperHeight = 1051;
        data->leftMargin = 1;
        data->rightMargin = 2;
        data->topMargin = 3;
        data->bottomMargin = 4;
        list.push_back(type);
        return true;
    }

    std::vector<std::shared_ptr<TUKLabelType>> list;
};

} // namespace testtypes
