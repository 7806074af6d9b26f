#pragma once

#include <string>

namespace kite_test {

// Writes the framebuffer bound in the current context to an RGBA PNG, top row first, so that
// a person can look at what a screen shows. Call it after the frame's drawing and before the
// swap. False, with a log line, when the file cannot be written.
bool writeFramebufferPng(const std::string& path);

// When KITE_SCREENSHOTS names a folder: the path of the screen's picture in it,
// "<name>-<KITE_SCREEN or phone>.png". Otherwise "", and no picture is wanted.
std::string screenshotPath(const std::string& name);

}  // namespace kite_test
