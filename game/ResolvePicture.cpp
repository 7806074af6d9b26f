/*
 * A sprite for a prize or a hidden picture that carries a number and a hit flag. After a hit,
 * changPicture swaps its image for a random decoy from the level's range and stores the decoy's
 * number. Levels up to 18 draw decoys 11 to 16; later levels draw 31 to 39.
 */
#include "game/ResolvePicture.h"

#include "game/Pictures.h"

#include <new>

#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/math/RandomHelper.h"
#include "kite/renderer/TextureCache.h"

namespace {

bool isEarly(int level) {
    return level <= ResolvePicture::kLastEarlyLevel;
}

}  // namespace

ResolvePicture* ResolvePicture::createResolvePicture() {
    return new (std::nothrow) ResolvePicture();
}

void ResolvePicture::initResolvePicture(const std::string& file, int id) {
    _id = id;
    _hit = false;
    if (!initWithFile(file)) {
        pictures::logMissing(file);
    }
}

void ResolvePicture::setPicturePosition(float x, float y) {
    setPosition(x, y);
}

void ResolvePicture::changPicture(int level) {
    // For example, level 18 gives the range 11..16 and level 19 gives 31..39.
    const int first = isEarly(level) ? kEarlyDecoyFirst : kLateDecoyFirst;
    const int last = isEarly(level) ? kEarlyDecoyLast : kLateDecoyLast;
    // The action holds the picture while it waits for the step.
    runAction(kite::Sequence::create(
        kite::CallFunc::create([this, first, last] { swapToDecoy(first, last); })));
}

std::string ResolvePicture::decoyFile(int id) {
    return kite::StringUtils::format("gamescene/%d.png", id);
}

int ResolvePicture::randomDecoy(int level) {
    return isEarly(level) ? kite::random<int>(kEarlyDecoyFirst, kEarlyDecoyLast)
                          : kite::random<int>(kLateDecoyFirst, kLateDecoyLast);
}

// Redraws until the number differs from the current one. A current number outside the range ends
// the loop on the first draw; inside it, the loop ends because each range holds several numbers.
void ResolvePicture::swapToDecoy(int first, int last) {
    int n = _id;
    while (n == _id) {
        n = kite::random<int>(first, last);
    }
    setTexture(kite::Director::getInstance()->getTextureCache()->addImage(decoyFile(n)));
    _id = n;
}
