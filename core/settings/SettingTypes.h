// Small codes and records of the application settings, shared by the settings files and the interface.
#pragma once

#include "core/image/TukImageTypes.h"

#include <cstdint>

// Which recent list a navigation button (or the pane) shows.
enum RECENTLYBUTTON : std::int32_t {
    RECENTLYBUTTON_LABEL = 1,
    RECENTLYBUTTON_FORMAT = 2,
    RECENTLYBUTTON_TYPE = 3,
};

// Where a navigation button sits: a full row of the button list or a small icon below it.
enum NAVIGATIONBARTYPE : std::int32_t {
    NAVIGATIONBARTYPE_BAR = 1,
    NAVIGATIONBARTYPE_ICON = 2,
};

// Region the labels are made for; NONE until the user (or the property list) chooses one.
enum LABELMADE : std::int32_t {
    LABELMADE_USA = 0,
    LABELMADE_GERMANY = 1,
    LABELMADE_NONE = 0xFFFF,
};

enum UNITOFDISPLAY : std::int32_t {
    UNITOFDISPLAY_MM = 1,
    UNITOFDISPLAY_INCH = 2,
};

// Option flags of the settings dialog, 1 = on. Stored as five bytes in this order.
struct tagTUKSettingDialogInfo {
    std::uint8_t isEnableFitAlertMsg = 0;
    std::uint8_t isEnableFitAlertSound = 0;
    std::uint8_t isEnableDBConnectDlg = 0;
    std::uint8_t isEnable5POSTNETAlert = 0;
    std::uint8_t isEnableAllow5POSTNET = 0;
};
