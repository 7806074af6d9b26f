#pragma once

#include <string>
#include <vector>

#include "kite/2d/Node.h"

namespace kite {

class BaseLight;
class Camera;
class EventCustom;
class EventListenerCustom;
class Renderer;

// The root node of one screen. The director runs one scene at a time and asks it once a frame
// to render; the scene draws its tree once for each visible camera registered with it. Every
// scene makes a default camera as its child, which follows the director's projection.
class Scene : public Node {
public:
    // Null when init fails.
    static Scene* create();

    ~Scene() override;

    std::string getDescription() const override;
    // Keeps the default camera as the only child.
    void removeAllChildren() override;
    // Content size = the director's window size.
    bool init() override;

    // One visit and one render per visible camera, lowest depth first.
    void render(Renderer* renderer);

    // The registered cameras, in render order once sorted; empty while the scene is not
    // running.
    const std::vector<Camera*>& getCameras() const { return _cameras; }
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // The cameras are sorted by depth before the next render.
    void setCameraOrderDirty() { _cameraOrderDirty = true; }
    // The lights under the scene while it runs, enabled or not, in the order they entered.
    const std::vector<BaseLight*>& getLights() const { return _lights; }

protected:
    Scene();

    // The default camera follows the new projection.
    void onProjectionChanged(EventCustom* event);

private:
    friend class BaseLight;
    friend class Camera;

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    RefPtr<EventListenerCustom> _event;
    std::vector<BaseLight*> _lights;
};

}  // namespace kite
