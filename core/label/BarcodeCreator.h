// BarcodeCreator: drives the barcode kit to build one barcode into memory (SVG text or a PNG
// bitmap), and maps the program's barcode, postal and placement codes to the kit's.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"

#include <cstdint>

class BarcodeCreator {
public:
    BarcodeCreator() = default;
    ~BarcodeCreator();
    BarcodeCreator(const BarcodeCreator&) = delete;
    BarcodeCreator& operator=(const BarcodeCreator&) = delete;

    // The output form: 0 a PNG bitmap, 1 SVG text, kShapesOutput the kit's plain shapes.
    static constexpr int kShapesOutput = 2;
    void setPostScript(int postScript) { mPostScript = static_cast<std::uint8_t>(postScript); }
    int getPostScript() const { return mPostScript; }
    void setText(wchar_t*& text) { copyWideChar(mText, text); }
    wchar_t* getText() const { return mText; }
    void setType(int type) { mType = type; }
    int getType() const { return mType; }
    void setFontPoint(int point) { mFontPoint = point; }
    int getFontPoint() const { return mFontPoint; }
    void setFontName(wchar_t*& name) { copyWideChar(mFontName, name); }
    wchar_t* getFontName() const { return mFontName; }
    void setRatio(wchar_t*& ratio) { copyWideChar(mRatio, ratio); }
    wchar_t* getRatio() const { return mRatio; }
    void setShowText(int show) { mShowText = static_cast<std::uint8_t>(show); }
    int getShowText() const { return mShowText; }
    void setAlign(int align) { mAlign = align; }
    int getAlign() const { return mAlign; }
    void setMode(int mode) { mMode = mode; }
    int getMode() const { return mMode; }
    void setSecurity(int security) { mSecurity = security; }
    int getSecurity() const { return mSecurity; }
    void setBaseResolution(int resolution) { mResolution = resolution; }
    int getBaseResolution() const { return mResolution; }
    void setReduction(float reduction) { mReduction = reduction; }
    float getReduction() const { return mReduction; }

    // Builds the barcode. A null buffer asks for its byte count in size; the rectangle (micrometres)
    // gives the wanted height (top) and length (right) and receives the barcode's own.
    TUKSTATUS createBarcodeData(void* buffer, unsigned long& size, tagTUKRect& rectangle, int resolution);

    static int getBarType(int& type);
    static int getPostalBarType(int& kind);
    static int getBarAlignment(int& placement);
    int getBarTypeSupportHeight(int& type);
    int getBarTypeSupportShowText(int& type);
    int getCheckModelSecurity(int kitCode);

    TUKSTATUS setBCModeSecurity(void* kitBarcode, int kitCode, short mode, short security);
    TUKSTATUS setBCModeGS1(void* kitBarcode, short mode);
    TUKSTATUS setBCModeSecurityPDF417(void* kitBarcode, short mode, short security);
    TUKSTATUS setBCModeMaxiCode(void* kitBarcode, short mode);
    TUKSTATUS setBCModeSecurityQRCode(void* kitBarcode, short mode, short security);
    TUKSTATUS setBCModeSecurityDataMatrix(void* kitBarcode, short mode, short security);

    int checkOverMinimumSize(void* kitBarcode, int width, int height, int unit);

    static TUKSTATUS initLibrary();
    static TUKSTATUS deInitLibrary();

private:
    static void copyWideChar(wchar_t*& target, wchar_t*& source);

    std::uint8_t mPostScript = 0;
    wchar_t* mText = nullptr;
    int mType = 8;
    int mFontPoint = 24;
    wchar_t* mFontName = nullptr;
    wchar_t* mRatio = nullptr;
    std::uint8_t mShowText = 1;
    int mAlign = 0;
    int mMode = 0;
    int mSecurity = 0;
    int mResolution = 0;
    float mReduction = 0;
};
