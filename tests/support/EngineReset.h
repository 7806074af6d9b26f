#pragma once

namespace kite_test {

// Takes the engine back to what a new process starts with, through its own resets: the
// autorelease pool drained, the director purged (its scenes, scheduler and listeners, the
// texture, program and sprite caches, the file utilities, the user defaults and the GL state
// cache go with it), the pool manager gone, the GL table back to its plain entries and the host
// clock back to the system's. Call it while the case's GL context, if it has one, is still
// current, so that GL objects are freed in the context that made them.
void resetEngine();

}  // namespace kite_test
