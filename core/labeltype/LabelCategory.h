// LABELCATEGORY: the label-type categories the type menus offer. Codes 1 to 4 equal a label type's category
// byte; 5 stands for the byte 0 ("other") and 0 for every category.
#pragma once

#include <cstdint>

enum LABELCATEGORY : std::int32_t {
    LABELCATEGORY_ALL = 0,
    LABELCATEGORY_ADDRESS = 1,
    LABELCATEGORY_SHIPPING = 2,
    LABELCATEGORY_MULTI = 3,
    LABELCATEGORY_NAMEBADGE = 4,
    LABELCATEGORY_OTHER = 5,
};
