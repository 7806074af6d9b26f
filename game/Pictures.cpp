/*
 * Loads sprites by file name and logs each one that fails with the same line, so every missing
 * picture is reported the same way.
 */
#include "game/Pictures.h"

#include "kite/2d/Sprite.h"
#include "kite/base/Log.h"

namespace pictures {

kite::Sprite* load(const std::string& file) {
    kite::Sprite* sprite = kite::Sprite::create(file);
    if (!sprite) {
        logMissing(file);
    }
    return sprite;
}

void logMissing(const std::string& file) {
    kite::log("图片加载失败: %s", file.c_str());
}

}  // namespace pictures
