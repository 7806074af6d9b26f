/*
 * Answers a fixed, statically stored engine name and release string.
 */
#include "kite/base/Version.h"

namespace kite {

const char* kiteVersion() {
    return "kite 1.0";
}

}  // namespace kite
