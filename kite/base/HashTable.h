#pragma once

// The engine's tables keyed by pointer are uthash tables. Running out of memory for one ends the
// process with status -1, after a log line that says why.

#include "kite/base/Log.h"

#include <cstdlib>

#define uthash_fatal(msg) (kite::log("kite: %s in a hash table", msg), std::exit(-1))

#include <uthash.h>
#include <utlist.h>
