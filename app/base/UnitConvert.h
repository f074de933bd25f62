// Interface lengths: pixels at a resolution, tenths of a millimetre, hundredths of an inch;
// and the copies of 32-bit pixel rows into 24-bit rows.
#pragma once

int pixel2mm(int v, int dpi);
int pixel2inch(int v, int dpi);
int mm2pixel(int v, int dpi);
int mm2inch(int v);
int inch2mm(int v);
int inch2mm_tailRound(int v);

// Source A,R,G,B -> destination R,G,B.
void Conv32To24(const char* source, char* destination, unsigned sourceRowBytes, unsigned destinationRowBytes,
    unsigned width, unsigned short rows);
// Source R,G,B,A -> destination R,G,B.
void Conv32To24LastAlpha(const char* source, char* destination, unsigned sourceRowBytes,
    unsigned destinationRowBytes, unsigned width, unsigned short rows);
// As above, but a fully transparent pixel becomes magenta (255, 0, 255).
void Conv32To24LastAlphaWithMask(const char* source, char* destination, unsigned sourceRowBytes,
    unsigned destinationRowBytes, unsigned width, unsigned short rows);
