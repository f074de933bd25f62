// Where a test finds the sources' test data, the build tree's generated resources and the built programs.
// The paths live in one generated source file, so no other compile names the clone or the build folder and
// a clone in another folder reuses the compiler cache.
#pragma once

namespace testpaths {

const char* dataDir();       // tests/data in the sources
const char* buildShareDir(); // the build tree's share/varnetta
const char* appBinary();     // the built program with the tests' channel (varnetta-test), where the test program
                             // links the application
const char* shippedBinary(); // the built program as it is installed (varnetta), without the channel
const char* cmakeCommand();  // the cmake that configured this build
const char* resgenBinary();  // the resource generator
const char* resourcesSourceDir(); // resources/ in the sources
const char* corpusDir();     // the fuzzers' seed files

} // namespace testpaths
