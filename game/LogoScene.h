#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/Layout.h"
#include "kite/2d/Layer.h"

namespace kite {
class Scene;
}
namespace tinyxml2 {
class XMLElement;
}

// The first scene: the background and the logo while every picture of "loadPicture.xml" is
// decoded on the texture cache's loader thread; one second after it starts running it fades
// into the level selection scene, whether the loads have finished or not.
class LogoScene : public kite::Layer {
public:
    static kite::Scene* createScene();
    // Null when init fails.
    static LogoScene* create();
    bool init() override;

    // Queues every picture of "loadPicture.xml" on the texture cache's loader thread.
    static void paeseXml();
    // The picture names of a preload list, in the order they stand; logs as it reads. Empty,
    // with a log line, for a list without a root element or with a root without attributes.
    static std::vector<std::string> readPreloadList(const char* bytes, size_t size);
    // The completion of each queued load. It only logs: the scene may be gone by then.
    static void menuCloseCallback(kite::Ref* texture);

private:
    // Adds the pictures below the element to the list, depth first.
    static void loadXmlElement(const tinyxml2::XMLElement* element,
                               std::vector<std::string>& pictures);
    void addBackground(const layout::Screen& screen);
    void addLogo(const layout::Screen& screen);
    void scheduleSceneChange();
};
