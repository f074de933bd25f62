// The two share folders this build knows of: its install prefix's and the build tree's mirror of it. They live
// in one generated source, so no other compile names the build folder and a clone elsewhere hits the cache.
#pragma once

namespace buildfolders {

// "<install prefix>/share/varnetta" as configured.
const char* installShareDirectory();
// "<build tree>/share/varnetta".
const char* buildShareDirectory();

} // namespace buildfolders
