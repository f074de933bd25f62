// What the interface document manager asks of the settings: the installed label types, the recent lists and
// the stored print settings.
#pragma once

#include "core/base/TukTypes.h"

#include <QString>

#include <optional>
#include <vector>

class RecentLabel;
class RecentType;

// An installed label type as the document roads use it; sizes and margins in dots of 1/300 inch.
struct DocLabelType {
    unsigned int id = 0;
    QString name;
    QString sizeMM;
    QString sizeInch;
    tagTUKSize paperSize{};
    tagTUKMargin margin{};
    QString thumbnailPath; // the type's thumbnail picture; empty when it has none
    unsigned char rotation = 0; // the type's rotation flag
};

// The stored print settings that a print notification carries.
struct DocPrintSettings {
    QString printer;
    int labelMade = 0;
    int copies = 1;
    int margin = 0;
    int density = 0;
};

class DocSettingsLink {
public:
    virtual ~DocSettingsLink() = default;

    virtual std::optional<DocLabelType> labelType(unsigned int id) const = 0;
    // The recent-label list, kept by the settings; null without settings.
    virtual std::vector<RecentLabel>* recentLabels() = 0;
    // The recent label-type list; null without settings.
    virtual std::vector<RecentType>* recentTypes() { return nullptr; }
    virtual DocPrintSettings printSettings() const = 0;
};
