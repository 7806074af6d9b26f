#pragma once

namespace host {

// The address of a GL entry point by name, looked up through the window shell's GL loader;
// null when the driver has no such function. Needs a GL surface to exist.
void* glProcAddress(const char* name);

}  // namespace host
