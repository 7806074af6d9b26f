#pragma once

namespace kite_test {

// What a test program sets up before its cases and their environments, so that it runs the
// same whatever case comes first: no display needed (SDL's offscreen driver unless a driver is
// named), the documents and caches folders in a scratch folder of the run's own unless they are
// given, and the main screen, read once per process, taken at once from KITE_SCREEN. A process
// made for one case (OwnProcess) leaves the screen to its case. The user-defaults store is left
// to its first use: a game launched in a fork must load it from that launch's documents folder.
// The settings stay until the process ends: whatever the last objects write goes to the scratch.
void applyProcessSettings();

}  // namespace kite_test
