// The channel through which the tests drive the program. Only the build tree's varnetta-test links its source
// (TestChannel.cpp), which sets it before main runs; in the shipped program it stays null, so no environment
// variable or standard input steers that program.
#pragma once

class QObject;

namespace testchannel {

// Installs the channel's observers on owner, which outlives the run; null where the program has no channel.
// Defined by the program's main; set by TestChannel.cpp's static initialisation.
using Install = void (*)(QObject& owner);
extern Install install;

} // namespace testchannel
