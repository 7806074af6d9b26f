#pragma once

#include <string>

#include "kite/2d/MenuItemSprite.h"

namespace kite {

// A menu item whose three images are sprites of picture files. An empty file name gives no
// image of that kind.
class MenuItemImage : public MenuItemSprite {
public:
    // An item with no images and no callback.
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback);

    bool init() override;
    // Answers true even when a picture cannot be loaded: the item then lacks that image, and
    // the log names the file.
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const MenuCallback& callback);

protected:
    MenuItemImage() = default;
};

}  // namespace kite
