/*
 * Turns picture file names into a menu item's images. Every creator reaches initWithNormalImage,
 * with init passing three empty names. initWithNormalImage makes a sprite of each name through
 * spriteOf and hands the three to MenuItemSprite::initWithNormalSprite with the callback. A name
 * that is empty, or whose picture cannot be loaded, leaves that image null.
 */
#include "kite/2d/MenuItemImage.h"

#include <new>

#include "kite/2d/Sprite.h"
#include "kite/base/Create.h"
#include "kite/base/Log.h"

namespace kite {

namespace {

Node* spriteOf(const std::string& filename) {
    // An empty name means the item has no image of that kind, so no load is tried and nothing is
    // logged.
    if (filename.empty()) {
        return nullptr;
    }
    Sprite* sprite = Sprite::create(filename);
    if (!sprite) {
        // A picture that cannot be loaded is logged and gives null, the same result as an empty
        // name.
        log("MenuItemImage: no image of \"%s\"", filename.c_str());
    }
    return sprite;
}

}  // namespace

MenuItemImage* MenuItemImage::create() {
    return createWith(new (std::nothrow) MenuItemImage(), &MenuItemImage::init);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage) {
    // The shorter creators pass an empty disabled name, so they make no disabled image. This one
    // also passes no callback.
    return create(normalImage, selectedImage, "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const MenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage,
                                     const MenuCallback& callback) {
    return createWith(new (std::nothrow) MenuItemImage(), &MenuItemImage::initWithNormalImage,
                      normalImage, selectedImage, disabledImage, callback);
}

bool MenuItemImage::init() {
    return initWithNormalImage("", "", "", nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage,
                                        const std::string& selectedImage,
                                        const std::string& disabledImage,
                                        const MenuCallback& callback) {
    // C++ leaves the order of these three spriteOf calls unspecified, so their log lines may come
    // in any order.
    return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage),
                                spriteOf(disabledImage), callback);
}

}  // namespace kite
