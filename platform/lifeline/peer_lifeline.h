// The lifeline between a test and the servers it starts as programs
// (cloud-sim, printer-sim): the read end of a pipe whose one write end the
// test holds. However the test ends (it passes, fails, crashes or is killed
// at its time limit) the system closes that end; the server then reads the
// pipe's end and stops as on SIGTERM. A server a test started in the
// background ("&") would otherwise outlive a test that died. The model
// reader programs hold one from the application the same way
// (platform/QRNONUtilities/QRNModelReaderProcess.cpp makes it).
#pragma once

namespace peer_lifeline {

// Names the read end's descriptor in a started server's environment.
inline constexpr const char* kVariable = "VELMORA_PEER_LIFELINE";

// The starter's side: every program this process starts from now on
// (directly or through a shell) is handed the lifeline. Once per process;
// false when no pipe can be made.
bool holdForChildren();

// The server's side: when the environment hands this program a lifeline, a
// thread waits on it and sends this process SIGTERM once the starter is
// gone. Call it once SIGTERM is blocked in every thread and taken by the
// thread that waits for the stop signals, before other threads start; or,
// in a program that SIGTERM may simply end, with SIGTERM at its default.
void stopWhenStarterEnds();

}  // namespace peer_lifeline
