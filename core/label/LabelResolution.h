// Where barcode images learn the current label's base resolution. The label manager registers a
// source while it exists; with none, images are built at 72 and the creator's resolution is not set.
#pragma once

using LabelResolutionSource = bool (*)(int& resolution);

void setLabelResolutionSource(LabelResolutionSource source);

// True, with the resolution, when a label manager is there to ask.
bool currentLabelResolution(int& resolution);
