#include "kite/2d/FontFNT.h"

#include <string>
#include <utility>

#include "kite/base/Map.h"
#include "kite/base/Ref.h"

namespace kite {
namespace {

// The bitmap-font configurations by file, retained; loading a bitmap font would make it.
Map<std::string, Ref*>* s_configurations = nullptr;

}  // namespace

void FontFNT::purgeCachedData() {
    // The map releases its entries as it goes.
    delete std::exchange(s_configurations, nullptr);
}

}  // namespace kite
