#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kite/base/Ref.h"

namespace kite {

class Renderer;

// Hands out the indices of the renderer's extra render queues for group commands, and takes
// them back for reuse; queue 0, the default, is never handed out.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);

    // A free queue index, reused or newly created.
    int32_t getGroupID();
    // Gives an index handed out before back for reuse; others are ignored.
    void releaseGroupID(int32_t groupID);

private:
    Renderer* _renderer;
    std::unordered_map<int32_t, bool> _groupMapping;
    std::vector<int32_t> _unusedIDs;
};

}  // namespace kite
