/* The barcode kit's C interface: one kit barcode object is allocated, set, checked, created,
   measured, written to memory (SVG text or PNG) and freed. Encoding is done by libzint. */
#ifndef VARNETTA_BARCODEKIT_H
#define VARNETTA_BARCODEKIT_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int ERRCODE;
typedef struct BCBarcode t_BarCode;

/* Kit rectangle: left, top, right, bottom (64-bit each). Lengths are micrometres; the wanted
   height is |top - bottom| and the wanted length |right - left|. 0 asks for the natural size. */
typedef struct BCRect {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
} BCRect;

/* Status codes. 0 is success. */
enum {
    BCERR_OK = 0,
    BCERR_MEMORY = 0x8001,       /* out of memory */
    BCERR_ARGUMENT = 0x8002,     /* null object or pointer, value out of range */
    BCERR_SYMBOLOGY = 0x8003,    /* symbology not offered by the kit */
    BCERR_NODATA = 0x8004,       /* no data, or empty data */
    BCERR_LENGTH = 0x8005,       /* data has the wrong length for the symbology */
    BCERR_DATA = 0x8006,         /* a character the symbology cannot encode, bad escape */
    BCERR_CHECKDIGIT = 0x8007,   /* a given check digit is wrong */
    BCERR_OPTION = 0x8008,       /* a mode, size or level the data does not fit */
    BCERR_NOTCREATED = 0x8009,   /* output asked for before a successful BCCreate */
    BCERR_BUFFER = 0x800A,       /* the output buffer is too small; the size says how big */
    BCERR_FORMAT = 0x800B,       /* unknown output format */
    BCERR_TOOLARGE = 0x800C,     /* the picture would be unreasonably large */
    BCERR_ENCODER = 0x800D       /* the encoder failed for another reason */
};

/* Size modes (BCSetSizeMode). */
enum {
    BCSIZE_DEFAULT = -1, /* fit: a linear symbol to the length and height, a 2D symbol to the height */
    BCSIZE_MINIMAL = 2   /* the smallest size: one dot per module at the resolution */
};

/* Units of BCGetBarcodeSize and BCSetBarWidthReduction. */
enum { BCUNIT_DOTS = 0, BCUNIT_INCH = 1, BCUNIT_MM = 2 };

/* Text alignment (BCSetTextAlignment). */
enum { BCALIGN_DEFAULT = 0, BCALIGN_LEFT = 1, BCALIGN_RIGHT = 2, BCALIGN_CENTER = 3 };

ERRCODE BCInitLibraryA(const char* installFolder);
ERRCODE BCDeInitLibrary(void);

ERRCODE BCAlloc(t_BarCode** barcode);
ERRCODE BCFree(t_BarCode* barcode);

ERRCODE BCSetBCType(t_BarCode* barcode, int symbology);
ERRCODE BCSetTextW(t_BarCode* barcode, const wchar_t* text, int length);
ERRCODE BCSetRatioW(t_BarCode* barcode, const wchar_t* ratio);
ERRCODE BCSetTextAlignment(t_BarCode* barcode, int alignment);
ERRCODE BCSetFontHeight(t_BarCode* barcode, int points);
ERRCODE BCSetFontNameW(t_BarCode* barcode, const wchar_t* name);
ERRCODE BCSetPrintText(t_BarCode* barcode, int show, int above);
ERRCODE BCSetFormatA(t_BarCode* barcode, const char* format);
ERRCODE BCSetTranslateEsc(t_BarCode* barcode, int on);
ERRCODE BCSetDPI(t_BarCode* barcode, int x, int y);
ERRCODE BCSetBarWidthReduction(t_BarCode* barcode, int unit, double value);
ERRCODE BCSetSizeMode(t_BarCode* barcode, int mode);

ERRCODE BCSet2DCompositeComponent(t_BarCode* barcode, int component);
ERRCODE BCSet_DM_Size(t_BarCode* barcode, int size);
ERRCODE BCSet_DM_Rectangular(t_BarCode* barcode, int rectangular);
ERRCODE BCSet_Maxi_Mode(t_BarCode* barcode, int mode);
ERRCODE BCSet_PDF417_ECLevel(t_BarCode* barcode, int level);
ERRCODE BCSet_PDF417_EncodingMode(t_BarCode* barcode, int mode);
ERRCODE BCSet_QR_ECLevel(t_BarCode* barcode, int level);
ERRCODE BCSet_QR_KanjiChineseCompaction(t_BarCode* barcode, int compaction);

ERRCODE BCCheck(t_BarCode* barcode);
ERRCODE BCCalcCD(t_BarCode* barcode);
ERRCODE BCCreate(t_BarCode* barcode);

/* Size of the created barcode fitted into rect, in unit; device is unused and may be null. */
ERRCODE BCGetBarcodeSize(t_BarCode* barcode, const BCRect* rect, void* device, int unit, double* width,
                         double* height);

/* Outputs into memory. *size holds the buffer's length on entry and the needed length on return;
   a buffer that is too small gives BCERR_BUFFER and nothing is written. */
ERRCODE BCPostscriptToMemoryExt(t_BarCode* barcode, void* buffer, unsigned long* size, const BCRect* rect,
                                int flags);
ERRCODE BCBitmapToMemoryA(t_BarCode* barcode, void* buffer, const char* format, unsigned long* size,
                          const BCRect* rect);
/* The same picture as BCPostscriptToMemoryExt as plain shapes (boxes, hexagons, rings, texts) in a binary
   layout for a program in the same process (KitShapes.cpp states it); same size protocol. */
ERRCODE BCShapesToMemory(t_BarCode* barcode, void* buffer, unsigned long* size, const BCRect* rect);

/* The encoder's message for the last failure of this object (never null). */
const char* BCGetLastErrorA(t_BarCode* barcode);

#ifdef __cplusplus
}
#endif

#endif
