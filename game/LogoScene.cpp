/*
 * Builds the logo layer, schedules its fade into level selection, and queues the pictures named in
 * a preload XML list on the texture cache's asynchronous loader. init adds the background and the
 * logo from one Screen, starts the one-second delay and then calls paeseXml. paeseXml reads the
 * list file and hands its bytes to readPreloadList, which walks the elements through
 * loadXmlElement. loadXmlElement keeps texts that contain ".png" early enough and pass
 * isResourceName. Each kept name is queued with a completion that only logs.
 */
#include "game/LogoScene.h"

#include <tinyxml2.h>

#include <new>
#include <sstream>

#include "game/Layout.h"
#include "game/SceneWith.h"
#include "game/SelectLevel.h"
#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/2d/TransitionFade.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/platform/FileUtils.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"

namespace {

constexpr float kLogoSeconds = 1.0f;
constexpr float kFadeSeconds = 1.2f;
// A text names a picture when ".png" starts within its first 100 bytes.
constexpr size_t kPictureSuffixLimit = 100;

// The list comes from outside the program: only names that stay inside the resource
// folders are loaded.
bool isResourceName(const std::string& name) {
    // Empty and absolute names are refused before the components are split.
    if (name.empty() || name.front() == '/') {
        return false;
    }
    std::istringstream components(name);
    std::string component;
    // "a/../b" is split into "a", "..", "b" and refused; only an exact ".." component counts, so
    // "..." passes.
    while (std::getline(components, component, '/')) {
        if (component == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

kite::Scene* LogoScene::createScene() {
    return sceneWith<LogoScene>();
}

LogoScene* LogoScene::create() {
    return kite::createWith(new (std::nothrow) LogoScene(), &LogoScene::init);
}

bool LogoScene::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    addBackground(screen);
    addLogo(screen);
    scheduleSceneChange();
    // The preload is queued after the scene change is scheduled, and the change does not wait for
    // it.
    paeseXml();
    return true;
}

void LogoScene::addBackground(const layout::Screen& screen) {
    kite::Sprite* background = kite::Sprite::create("background.jpg");
    if (!background) {
        kite::log("LogoScene: no picture background.jpg");
        return;
    }
    // The background is centred from the visible origin and then stretched over the whole visible
    // size.
    background->setPosition(screen.at(0.5f, 0.5f));
    layout::stretch(background, screen.size);
    addChild(background, 0);
}

void LogoScene::addLogo(const layout::Screen& screen) {
    kite::Sprite* logo = kite::Sprite::create("logo.png");
    if (!logo) {
        kite::log("LogoScene: no picture logo.png");
        return;
    }
    // Placed and scaled in double precision.
    layout::place(logo, this, screen.at(0.5, 0.6), screen.scaled(0.9), 2);
}

void LogoScene::scheduleSceneChange() {
    // The lambda captures nothing, so it holds no pointer to this scene when it fires.
    auto change = kite::CallFunc::create([] {
        kite::Director::getInstance()->replaceScene(
            kite::TransitionFade::create(kFadeSeconds, SelectLevel::createScene()));
    });
    // The change runs after a 1-second delay; the fade itself then takes 1.2 seconds.
    runAction(kite::Sequence::create(kite::DelayTime::create(kLogoSeconds), change, nullptr));
}

void LogoScene::paeseXml() {
    const kite::Data list = kite::FileUtils::getInstance()->getDataFromFile("loadPicture.xml");
    // Both the bytes and the size are passed, so the file data need not end in a NUL.
    const std::vector<std::string> pictures = readPreloadList(
        reinterpret_cast<const char*>(list.getBytes()), static_cast<size_t>(list.getSize()));
    kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
    for (const std::string& picture : pictures) {
        // The name is copied into the completion, never the scene, which may be gone by then.
        cache->addImageAsync(picture, [picture](kite::Texture2D* texture) {
            if (texture) {
                menuCloseCallback(texture);
            } else {
                kite::log("LogoScene: the picture %s could not be loaded", picture.c_str());
            }
        });
        // Only a picture that was cached already (such as the logo) has a texture yet.
        if (kite::Texture2D* texture = cache->textureForKey(picture)) {
            // A picture that is still loading has no texture yet, so it keeps its default
            // parameters.
            texture->setAntiAliasTexParameters();
        }
    }
}

std::vector<std::string> LogoScene::readPreloadList(const char* bytes, size_t size) {
    std::vector<std::string> pictures;
    // Entities are processed and whitespace is kept, so a name with spaces around it keeps them
    // and will not match a file without them.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A list with an error is read as far as the parser built it.
    document.Parse(bytes, size);
    const tinyxml2::XMLElement* root = document.RootElement();
    // A root element without any attribute is treated the same as having no list at all.
    const tinyxml2::XMLAttribute* attribute = root ? root->FirstAttribute() : nullptr;
    if (!attribute) {
        kite::log(
            "LogoScene: loadPicture.xml has no root element with an attribute; "
            "nothing is preloaded");
        return pictures;
    }
    // Only the first attribute of the root is logged.
    kite::log("attribute_name = %s,attribute_value = %s", attribute->Name(), attribute->Value());
    loadXmlElement(root, pictures);
    return pictures;
}

void LogoScene::loadXmlElement(const tinyxml2::XMLElement* element,
                               std::vector<std::string>& pictures) {
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // GetText is non-null only when the element's first child is text; such an element is
        // treated as a leaf, even if it has child elements after the text.
        if (const char* text = child->GetText()) {
            kite::log("dicEle Text= %s", text);
            const std::string name(text);
            const size_t at = name.find(".png");
            // find gives the first ".png", which need not be at the end: "a.png.bak" is kept. A
            // name whose first ".png" starts at byte 100 or later is skipped without a log line.
            if (at == std::string::npos || at >= kPictureSuffixLimit) {
                continue;
            }
            if (!isResourceName(name)) {
                kite::log("LogoScene: %s is not a resource name; not loaded", text);
                continue;
            }
            kite::log("%lu 是图片", static_cast<unsigned long>(at));
            pictures.push_back(name);
        } else if (child->FirstChildElement()) {
            // Each level of nesting adds one level of recursion.
            loadXmlElement(child, pictures);
        }
    }
}

void LogoScene::menuCloseCallback(kite::Ref* /*texture*/) {
    kite::log("成功!!!!");
}
