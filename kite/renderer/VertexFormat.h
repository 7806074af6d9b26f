#pragma once

namespace kite {

// Points the position, colour and texture-coordinate attributes at interleaved V3F_C4B_T2F
// vertices in the bound array buffer, from its start.
void setV3F_C4B_T2FPointers();

}  // namespace kite
