// A barcode object of the kit, freed with its scope.
#pragma once

#include "kit/barcode/BarcodeKit.h"

#include <gtest/gtest.h>

struct KitBarcode {
    t_BarCode* bc = nullptr;
    KitBarcode() { EXPECT_EQ(BCAlloc(&bc), 0); }
    ~KitBarcode() { BCFree(bc); }
    KitBarcode(const KitBarcode&) = delete;
    KitBarcode& operator=(const KitBarcode&) = delete;
};
