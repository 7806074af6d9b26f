#pragma once

#include <string>

#include "kite/2d/Sprite.h"

// A picture that takes part in matching on the play field: a prize, or one of the level's
// hidden pictures. A hit prize reveals the hidden picture with the same number, then turns into
// a decoy with another number so that it cannot reveal again.
class ResolvePicture : public kite::Sprite {
public:
    // Decoy numbers, and the last level of the early artwork that uses the first range.
    static constexpr int kLastEarlyLevel = 18;
    static constexpr int kEarlyDecoyFirst = 11;
    static constexpr int kEarlyDecoyLast = 16;
    static constexpr int kLateDecoyFirst = 31;
    static constexpr int kLateDecoyLast = 39;

    // Number 0, not hit, no image yet. Neither autoreleased nor initialised: the caller holds
    // the one reference it starts with. Null when the allocation fails.
    static ResolvePicture* createResolvePicture();

    // Stores the number, clears the hit flag and loads the image. An image that cannot be
    // loaded leaves a picture that draws nothing, with a log line.
    void initResolvePicture(const std::string& file, int id);
    void setPicturePosition(float x, float y);
    // On the picture's next action step: a decoy number of the level's range other than the
    // current one, and its image "gamescene/<n>.png" in place of the current one (the texture
    // rectangle, scale, position and rotation stay).
    void changPicture(int level);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    bool isHit() const { return _hit; }
    void setHit(bool hit) { _hit = hit; }

    // The decoy image of a number.
    static std::string decoyFile(int id);
    // A random decoy number for the level.
    static int randomDecoy(int level);

protected:
    ResolvePicture() = default;

private:
    void swapToDecoy(int first, int last);

    int _id = 0;
    bool _hit = false;
};
