#pragma once

namespace kite {
namespace extension {

class ScrollView;

// Told when a scroll view has moved or zoomed its container.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

}  // namespace extension
}  // namespace kite
