// The program's popup tables: each row pairs the code stored in the model with the localisation key of its
// text (or a literal text shown as it is), in the order the popup shows them. Read with MenuTBL, passing
// sizeof the table.
#pragma once

#include "app/base/MenuTBL.h"
#include "app/base/TukBundle.h"

// Navigation pane's option menu.
inline constexpr MenuTBLRow NAVIOPTION_MENU[] = {
    {0, TUK_KEY("LIST_SHOWMOREBUTON"), 0},
    {1, TUK_KEY("LIST_SHOWFEWBUTON"), 0},
    {2, TUK_KEY("LIST_NAVIOPTION"), 0},
};

// Point sizes, shown as they are.
inline constexpr MenuTBLRow FONTSIZE_LIST[] = {
    {0, "8", 0}, {1, "9", 0}, {2, "10", 0}, {3, "11", 0}, {4, "12", 0}, {5, "14", 0}, {6, "16", 0}, {7, "18", 0},
    {8, "20", 0}, {9, "22", 0}, {10, "24", 0}, {11, "26", 0}, {12, "28", 0}, {13, "36", 0}, {14, "48", 0},
    {15, "72", 0},
};

// Label categories: 0 all, then the categories 1 to 4, and 5 for the types of category 0.
inline constexpr MenuTBLRow LABELCATEGORY_MENU[] = {
    {0, TUK_KEY("LIST_LABELCATEGORY_ALL"), 0},
    {1, TUK_KEY("LIST_LABELCATEGORY_ADDRESS"), 0},
    {2, TUK_KEY("LIST_LABELCATEGORY_SHIPPING"), 0},
    {3, TUK_KEY("LIST_LABELCATEGORY_MULTI"), 0},
    {4, TUK_KEY("LIST_LABELCATEGORY_NAMEBADGE"), 0},
    {5, TUK_KEY("LIST_LABELCATEGORY_OTHER"), 0},
};

inline constexpr MenuTBLRow LABELMADE_MENU[] = {
    {0, TUK_KEY("LIST_LABELMADE_USA"), 0},
    {1, TUK_KEY("LIST_LABELMADE_DE"), 0},
};

// How a text file to print from is read: 1 the interface language's code page, 2 UTF-8.
inline constexpr MenuTBLRow TEXTENCODING_MENU[] = {
    {1, TUK_KEY("LIST_ANSI"), 0},
    {2, TUK_KEY("LIST_UTF8"), 0},
};

// Symbologies in menu order, titled with their names.
inline constexpr MenuTBLRow BARCODETYPE_MENU[] = {
    {2, "Code 39", 0},
    {3, "I-2 of 5", 0},
    {4, "Code 128", 0},
    {5, "UPC-A", 0},
    {8, "EAN13", 0},
    {1, "Codabar", 0},
    {6, "UPC-E", 0},
    {7, "EAN-8", 0},
    {9, "EAN128", 0},
    {14, "GS1 DataBar Omnidirectional", 0},
    {15, "GS1 DataBar Truncated", 0},
    {16, "GS1 DataBar Stacked", 0},
    {17, "GS1 DataBar Stacked Omnidirectional", 0},
    {18, "GS1 DataBar Limited", 0},
    {19, "GS1 DataBar Expanded", 0},
    {20, "GS1 DataBar Expanded Stacked", 0},
    {10, "Maxicode", 0},
    {11, "PDF417", 0},
    {12, "DataMatrix", 0},
    {13, "QR Code", 0},
};

// Wide-to-narrow ratios: A for Code 39 and Codabar, B for Interleaved 2 of 5.
inline constexpr MenuTBLRow BARRATIO_A_MENU[] = {{2, "1:2.2", 0}, {3, "1:2.5", 0}, {4, "1:3", 0}};
inline constexpr MenuTBLRow BARRATIO_B_MENU[] = {{1, "1:2", 0}, {3, "1:2.5", 0}, {4, "1:3", 0}};

// No field, then the merge fields 1 to 22.
inline constexpr MenuTBLRow BARCODEFIELD_MENU[] = {
    {0, TUK_KEY("MENU_INSERTFIELD_NONE"), 0},
    {1, TUK_KEY("MENU_INSERTFIELD01"), 0}, {2, TUK_KEY("MENU_INSERTFIELD02"), 0},
    {3, TUK_KEY("MENU_INSERTFIELD03"), 0}, {4, TUK_KEY("MENU_INSERTFIELD04"), 0},
    {5, TUK_KEY("MENU_INSERTFIELD05"), 0}, {6, TUK_KEY("MENU_INSERTFIELD06"), 0},
    {7, TUK_KEY("MENU_INSERTFIELD07"), 0}, {8, TUK_KEY("MENU_INSERTFIELD08"), 0},
    {9, TUK_KEY("MENU_INSERTFIELD09"), 0}, {10, TUK_KEY("MENU_INSERTFIELD10"), 0},
    {11, TUK_KEY("MENU_INSERTFIELD11"), 0}, {12, TUK_KEY("MENU_INSERTFIELD12"), 0},
    {13, TUK_KEY("MENU_INSERTFIELD13"), 0}, {14, TUK_KEY("MENU_INSERTFIELD14"), 0},
    {15, TUK_KEY("MENU_INSERTFIELD15"), 0}, {16, TUK_KEY("MENU_INSERTFIELD16"), 0},
    {17, TUK_KEY("MENU_INSERTFIELD17"), 0}, {18, TUK_KEY("MENU_INSERTFIELD18"), 0},
    {19, TUK_KEY("MENU_INSERTFIELD19"), 0}, {20, TUK_KEY("MENU_INSERTFIELD20"), 0},
    {21, TUK_KEY("MENU_INSERTFIELD21"), 0}, {22, TUK_KEY("MENU_INSERTFIELD22"), 0},
};

inline constexpr MenuTBLRow DECO_MENU[] = {
    {0, TUK_KEY("LIST_DECO_NORMAL"), 0},
    {1, TUK_KEY("LIST_DECO_SHADOW"), 0},
    {2, TUK_KEY("LIST_DECO_HOLLOW"), 0},
    {3, TUK_KEY("LIST_DECO_FRAME"), 0},
};

inline constexpr MenuTBLRow UNDERLINE_MENU[] = {
    {0, TUK_KEY("LIST_UNDERLINE_NONE"), 0},
    {1, TUK_KEY("LIST_UNDERLINE_ONE"), 0},
    {2, TUK_KEY("LIST_UNDERLINE_DOUBLE"), 0},
};

inline constexpr MenuTBLRow CANCELLINE_MENU[] = {
    {0, TUK_KEY("LIST_CANCELLINE_NONE"), 0},
    {1, TUK_KEY("LIST_CANCELLINE_ONE"), 0},
    {2, TUK_KEY("LIST_CANCELLINE_DOUBLE"), 0},
};

inline constexpr MenuTBLRow FONTPLACE_H_MENU[] = {
    {101, TUK_KEY("LIST_FONT_LEFT"), 0},
    {102, TUK_KEY("LIST_FONT_HCENTER"), 0},
    {103, TUK_KEY("LIST_FONT_RIGHT"), 0},
};

inline constexpr MenuTBLRow FONTPLACE_V_MENU[] = {
    {201, TUK_KEY("LIST_FONT_TOP"), 0},
    {202, TUK_KEY("LIST_FONT_VCENTER"), 0},
    {203, TUK_KEY("LIST_FONT_BOTTOM"), 0},
};

// Postal barcodes of a text object.
inline constexpr MenuTBLRow BARCODECOUNTRY_MENU[] = {
    {0, TUK_KEY("LIST_BARCODECOUNTRY_NONE"), 0},
    {1, TUK_KEY("LIST_BARCODECOUNTRY_AU_PC"), 0},
    {7, TUK_KEY("LIST_BARCODECOUNTRY_DE"), 0},
    {8, TUK_KEY("LIST_BARCODECOUNTRY_JP"), 0},
    {9, TUK_KEY("LIST_BARCODECOUNTRY_NL"), 0},
    {10, TUK_KEY("LIST_BARCODECOUNTRY_UK"), 0},
    {11, TUK_KEY("LIST_BARCODECOUNTRY_US_OneCode"), 0},
    {12, TUK_KEY("LIST_BARCODECOUNTRY_US_IMBs"), 0},
    {13, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET5"), 0},
    {14, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET6"), 0},
    {15, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET9"), 0},
    {16, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET10"), 0},
    {17, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET11"), 0},
    {18, TUK_KEY("LIST_BARCODECOUNTRY_US_POSTNET12"), 0},
};

inline constexpr MenuTBLRow BARCODEDISP_MENU[] = {
    {0, TUK_KEY("LIST_BARCODE_NONE"), 0},
    {1, TUK_KEY("LIST_BARCODE_TOP"), 0},
    {2, TUK_KEY("LIST_BARCODE_BOTTOM"), 0},
};

// Intelligent Mail barcode identifiers and service types, titled as they are.
inline constexpr MenuTBLRow BARCODEID_MENU[] = {
    {0, "00 Default / No OEL Information", 0},
    {10, "10 Carrier Route (CR), Enhanced Carrier Route(ECR), and FIRM", 0},
    {20, "20 5-Digit/Scheme", 0},
    {30, "30 3-Digit/Scheme", 0},
    {40, "40 Area Distribution Center (ADC)", 0},
    {50, "50 Mixed Area Distribution Center (MADC), Origin Mixed ADC (OMX)", 0},
};

inline constexpr MenuTBLRow BARCODESTID_MENU[] = {
    {700, "700 First-Class Mail with no services", 0},
    {702, "702 Standard Mail with no services", 0},
    {704, "704 Periodicals with no services", 0},
    {706, "706 Bound Printed Matter with no services", 0},
    {708, "708 Business Reply Mail with no services", 0},
    {710, "710 Priority Mail with no services", 0},
    {712, "712 Priority Mail Flat Rate with no services", 0},
};

// Date orders of a date-and-time object; the texts are keys that may be localised.
inline constexpr MenuTBLRow DISPDATEFORMAT_MENU[] = {
    {1, "YYYY/MM/DD", 0},
    {2, "MM/DD/YYYY", 0},
    {3, "DD/MM/YYYY", 0},
};

inline constexpr MenuTBLRow LINETYPE_MENU[] = {
    {1, TUK_KEY("LIST_LINE_SOLID"), 0},
    {2, TUK_KEY("LIST_LINE_DOTTED"), 0},
    {3, TUK_KEY("LIST_LINE_DOUBLE"), 0},
    {4, TUK_KEY("LIST_LINE_DASHED"), 0},
};

// Line widths in points, shown as they are.
inline constexpr MenuTBLRow LINEBOLD_MENU[] = {
    {1, "0.25", 0}, {2, "0.5", 0}, {3, "0.75", 0}, {4, "1", 0}, {5, "1.5", 0},
    {6, "2", 0}, {7, "2.5", 0}, {8, "3", 0}, {9, "3.5", 0}, {10, "4", 0},
};

inline constexpr MenuTBLRow PICTUREFRAME_MENU[] = {
    {0, TUK_KEY("LIST_PICTFRAME_NONE"), 0},
    {1, TUK_KEY("LIST_PICTFRAME_THIN"), 0},
    {2, TUK_KEY("LIST_PICTFRAME_THICK"), 0},
};

inline constexpr MenuTBLRow EXPORTTYPE_MENU[] = {
    {1, TUK_KEY("LIST_EXPORT_CSV"), 0},
};
