#pragma once

namespace kite {

// The engine's name and release, "kite 1.0".
const char* kiteVersion();

}  // namespace kite
