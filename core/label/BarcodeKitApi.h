// The barcode kit calls the creator makes, gathered in one table so that a test can stand in
// for the kit and record the calls.
#pragma once

#include "kit/barcode/BarcodeKit.h"

struct BarcodeKitApi {
    ERRCODE (*initLibrary)(const char*);
    ERRCODE (*deInitLibrary)();
    ERRCODE (*alloc)(t_BarCode**);
    ERRCODE (*free)(t_BarCode*);
    ERRCODE (*setBCType)(t_BarCode*, int);
    ERRCODE (*setTextW)(t_BarCode*, const wchar_t*, int);
    ERRCODE (*setRatioW)(t_BarCode*, const wchar_t*);
    ERRCODE (*setTextAlignment)(t_BarCode*, int);
    ERRCODE (*setFontHeight)(t_BarCode*, int);
    ERRCODE (*setFontNameW)(t_BarCode*, const wchar_t*);
    ERRCODE (*setPrintText)(t_BarCode*, int, int);
    ERRCODE (*setFormatA)(t_BarCode*, const char*);
    ERRCODE (*setTranslateEsc)(t_BarCode*, int);
    ERRCODE (*setDPI)(t_BarCode*, int, int);
    ERRCODE (*setBarWidthReduction)(t_BarCode*, int, double);
    ERRCODE (*setSizeMode)(t_BarCode*, int);
    ERRCODE (*set2DCompositeComponent)(t_BarCode*, int);
    ERRCODE (*setDMSize)(t_BarCode*, int);
    ERRCODE (*setDMRectangular)(t_BarCode*, int);
    ERRCODE (*setMaxiMode)(t_BarCode*, int);
    ERRCODE (*setPDF417ECLevel)(t_BarCode*, int);
    ERRCODE (*setPDF417EncodingMode)(t_BarCode*, int);
    ERRCODE (*setQRECLevel)(t_BarCode*, int);
    ERRCODE (*setQRKanjiChineseCompaction)(t_BarCode*, int);
    ERRCODE (*check)(t_BarCode*);
    ERRCODE (*calcCD)(t_BarCode*);
    ERRCODE (*create)(t_BarCode*);
    ERRCODE (*getBarcodeSize)(t_BarCode*, const BCRect*, void*, int, double*, double*);
    ERRCODE (*postscriptToMemoryExt)(t_BarCode*, void*, unsigned long*, const BCRect*, int);
    ERRCODE (*bitmapToMemoryA)(t_BarCode*, void*, const char*, unsigned long*, const BCRect*);
    ERRCODE (*shapesToMemory)(t_BarCode*, void*, unsigned long*, const BCRect*);
};

// The kit the creator uses: our library unless a test has put another in its place.
const BarcodeKitApi& barcodeKit();

// Puts a stand-in kit in place (null restores the library). For tests.
void setBarcodeKit(const BarcodeKitApi* kit);
