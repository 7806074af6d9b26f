#pragma once

namespace kite {
class Layer;
}

// Binds a layer's own input handlers to listeners of its event dispatcher, at the layer's
// scene-graph priority. The dispatcher drops the listeners with the layer, so they never
// outlive it.
namespace input {

// A swallowing one-by-one touch listener calling the layer's onTouchBegan, onTouchMoved and
// onTouchEnded (not onTouchCancelled): the layer claims every touch its began answers true to,
// and a menu drawn above it sees each touch first.
void bindTouches(kite::Layer* layer);
// A keyboard listener calling the layer's onKeyReleased (not onKeyPressed).
void bindKeyReleases(kite::Layer* layer);

}  // namespace input
