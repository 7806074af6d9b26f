/*
 * Maps keys, usually full file paths, to textures held through RefPtr, and builds the textures
 * from images either at once or through a loader thread. For asynchronous loads, addImageAsync
 * queues a request under _requestMutex and wakes the loader. The loader decodes the image and
 * queues a result under _imageInfoMutex. A per-frame scheduled callback takes one result each
 * frame, makes the texture and calls the request's callback. The map is changed only under
 * _texturesMutex, which the loader takes to read it. The loader must be joined through waitForQuit
 * before the cache goes away, which the destructor does first.
 */
#include "kite/renderer/TextureCache.h"

#include <cstdio>

#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/base/Scheduler.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/Image.h"
#include "kite/renderer/Texture2D.h"

namespace kite {

struct TextureCache::AsyncStruct {
    std::string filename;  // the full path
    std::function<void(Texture2D*)> callback;
};

// Owns the request and one image reference until the per-frame callback or freeAsyncQueues deletes
// and releases them.
struct TextureCache::ImageInfo {
    AsyncStruct* asyncStruct;
    Image* image;  // null when the file is cached already, or could not be decoded
};

namespace {

// The collector takes one image a frame; decoding much further ahead would only hold
// decoded pixels in memory. A few in hand keep the collector from ever waiting on a decode.
constexpr int kDecodedAhead = 4;

void releaseImage(Image* image) {
    if (image != nullptr) {
        image->release();
    }
}

}  // namespace

TextureCache* TextureCache::sharedTextureCache() {
    return Director::getInstance()->getTextureCache();
}

TextureCache::TextureCache() {
    _textures.max_load_factor(1.0f);
}

// The loader is joined before the map is emptied, so it cannot still be reading the map.
TextureCache::~TextureCache() {
    waitForQuit();
    removeAllTextures();
}

std::string TextureCache::getDescription() const {
    char text[64];
    snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>",
             static_cast<int>(_textures.size()));
    return text;
}

// On success the map adopts the reference the texture was created with. On failure the caller
// still holds that reference and must drop it, which each caller here does.
Texture2D* TextureCache::makeTexture(Image* image, const std::string& key) {
    auto* texture = new Texture2D();
    if (texture->initWithImage(image) && texture->getName() != 0) {
        // Locked because the loader thread reads the map.
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.emplace(key, RefPtr<Texture2D>::adopt(texture));
    }
    return texture;
}

// Lookups take no lock. The loader only reads the map, and every change to it is made under
// _texturesMutex.
Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("TextureCache: \"%s\" is nowhere to be found", path.c_str());
        return nullptr;
    }
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        return cached->second;
    }
    auto* image = new Image();
    if (!image->initWithImageFile(fullPath)) {
        image->release();
        return nullptr;
    }
    Texture2D* texture = makeTexture(image, fullPath);
    image->release();
    // A failed upload still returns the texture object rather than null, autoreleased because the
    // map did not take it.
    if (texture->getName() == 0) {
        texture->autorelease();
    }
    return texture;
}

// The returned texture is autoreleased unless it was already cached. When the map kept it, the
// extra retain balances that autorelease so the map's reference survives.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    const auto cached = _textures.find(key);
    if (cached != _textures.end()) {
        return cached->second;
    }
    if (image == nullptr) {
        log("TextureCache: no image to add under \"%s\"", key.c_str());
        return nullptr;
    }
    Texture2D* texture = makeTexture(image, key);
    if (texture->getName() != 0) {
        texture->retain();
    }
    texture->autorelease();
    return texture;
}

// A cached texture is handed to the callback at once, before this returns. Otherwise the loader is
// started lazily, with the quit flags left by an earlier waitForQuit cleared. The per-frame
// callback is scheduled from the first outstanding request on.
void TextureCache::addImageAsync(const std::string& path,
                                 const std::function<void(Texture2D*)>& callback) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        if (callback) {
            callback(cached->second);
        }
        return;
    }
    if (_loadingThread == nullptr) {
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            _needQuit = false;
        }
        setQuitting(false);
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
    }
    if (_asyncRefCount == 0) {
        Director::getInstance()->getScheduler()->schedule(
            scheduleSelector(&TextureCache::addImageAsyncCallBack), this, 0, false);
    }
    ++_asyncRefCount;
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _asyncStructQueue.push_back(new AsyncStruct{fullPath, callback});
    }
    _sleepCondition.notify_one();
}

// Tells whether a decoded or failed result for the path is still queued.
bool TextureCache::hasPendingResultFor(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_imageInfoMutex);
    for (const ImageInfo* info : _imageInfoQueue) {
        if (info->asyncStruct->filename == fullPath) {
            return true;
        }
    }
    return false;
}

// The loader thread: decodes requests in order until told to quit with nothing left to do.
// It never autoreleases; the images it makes are handed over whole.
void TextureCache::loadImage() {
    // Returns only when quitting with no requests left, so queued requests are still decoded
    // unless stopLoader dropped them.
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock, [this] { return !_asyncStructQueue.empty() || _needQuit; });
            if (_asyncStructQueue.empty()) {
                return;
            }
            request = _asyncStructQueue.front();
            _asyncStructQueue.pop_front();
        }
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(_texturesMutex);
            known = _textures.count(request->filename) != 0;
        }
        // The two locks are never held together. Example: two requests for one path. The first is
        // decoded; the second finds the first's result pending and queues a null image. The
        // per-frame callback then finds the texture in the map for the second.
        known = known || hasPendingResultFor(request->filename);
        Image* image = nullptr;
        if (!known) {
            waitForRoomToDecode();
            image = new Image();
            if (!image->initWithImageFileThreadSafe(request->filename)) {
                image->release();
                image = nullptr;
            }
        }
        pushResult(request, image);
    }
}

// Blocks while kDecodedAhead decoded images wait to be taken, unless quitting. Failed or skipped
// results hold no image and are not counted.
void TextureCache::waitForRoomToDecode() {
    std::unique_lock<std::mutex> lock(_imageInfoMutex);
    _resultTaken.wait(lock, [this] { return _decodedWaiting < kDecodedAhead || _quitting; });
}

void TextureCache::pushResult(AsyncStruct* request, Image* image) {
    std::lock_guard<std::mutex> lock(_imageInfoMutex);
    _imageInfoQueue.push_back(new ImageInfo{request, image});
    if (image != nullptr) {
        ++_decodedWaiting;
    }
}

// Wakes a loader blocked in waitForRoomToDecode.
void TextureCache::setQuitting(bool quitting) {
    {
        std::lock_guard<std::mutex> lock(_imageInfoMutex);
        _quitting = quitting;
    }
    _resultTaken.notify_one();
}

// Takes at most one result per frame. Taking a decoded image frees a decode slot, hence the
// notify.
void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    ImageInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(_imageInfoMutex);
        if (_imageInfoQueue.empty()) {
            return;
        }
        info = _imageInfoQueue.front();
        _imageInfoQueue.pop_front();
        if (info->image != nullptr) {
            --_decodedWaiting;
        }
    }
    _resultTaken.notify_one();
    AsyncStruct* request = info->asyncStruct;
    Texture2D* texture = nullptr;
    // Checked before the image, so a duplicate request gets the texture its earlier twin put in
    // the map.
    const auto cached = _textures.find(request->filename);
    if (cached != _textures.end()) {
        texture = cached->second;
    } else if (info->image != nullptr) {
        texture = makeTexture(info->image, request->filename);
        if (texture->getName() == 0) {
            // Drops the reference makeTexture left with the caller, and the callback gets null.
            texture->release();
            texture = nullptr;
        }
    }
    if (request->callback) {
        request->callback(texture);
    }
    // Released only after the texture has been made from the image.
    releaseImage(info->image);
    delete request;
    delete info;

    // Each request yields exactly one result, so the count reaches 0 when the last one has been
    // delivered.
    if (--_asyncRefCount == 0) {
        Director::getInstance()->getScheduler()->unschedule(
            scheduleSelector(&TextureCache::addImageAsyncCallBack), this);
    }
}

// Reaches only results already queued by the loader, and only the first one for the path; requests
// still waiting to be decoded keep their callbacks.
void TextureCache::unbindImageAsync(const std::string& filename) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    std::lock_guard<std::mutex> lock(_imageInfoMutex);
    for (ImageInfo* info : _imageInfoQueue) {
        if (info->asyncStruct->filename == fullPath) {
            info->asyncStruct->callback = nullptr;
            return;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    std::lock_guard<std::mutex> lock(_imageInfoMutex);
    for (ImageInfo* info : _imageInfoQueue) {
        info->asyncStruct->callback = nullptr;
    }
}

// Tries the key as given, then as a full path.
std::unordered_map<std::string, RefPtr<Texture2D>>::const_iterator TextureCache::find(
    const std::string& key) const {
    auto found = _textures.find(key);
    if (found == _textures.end()) {
        found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    }
    return found;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto found = find(key);
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const auto found = find(key);
    if (found == _textures.end()) {
        return;
    }
    // Freed outside the lock, which the loader thread takes.
    RefPtr<Texture2D> texture = found->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(found);
    }
}

// The textures are released when the local map goes out of scope, after the lock is let go.
void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, RefPtr<Texture2D>> textures;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        textures.swap(_textures);
    }
}

// Both flags are set because the loader may be waiting on either condition. Requests still queued
// are decoded before the join returns, and their results are then freed undelivered.
void TextureCache::waitForQuit() {
    if (_loadingThread == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    setQuitting(true);
    _loadingThread->join();
    _loadingThread.reset();
    freeAsyncQueues();
}

// Empties the request queue first, so the loader has nothing left to decode before it quits.
void TextureCache::stopLoader() {
    std::deque<AsyncStruct*> dropped;
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        dropped.swap(_asyncStructQueue);
    }
    for (AsyncStruct* request : dropped) {
        delete request;
    }
    waitForQuit();
}

// After the join: nothing else touches the queues any more.
void TextureCache::freeAsyncQueues() {
    for (AsyncStruct* request : _asyncStructQueue) {
        delete request;
    }
    _asyncStructQueue.clear();
    for (ImageInfo* info : _imageInfoQueue) {
        releaseImage(info->image);
        delete info->asyncStruct;
        delete info;
    }
    _imageInfoQueue.clear();
    _decodedWaiting = 0;
    if (_asyncRefCount > 0) {
        _asyncRefCount = 0;
        Director::getInstance()->getScheduler()->unschedule(
            scheduleSelector(&TextureCache::addImageAsyncCallBack), this);
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    char line[4096];
    uint32_t count = 0;
    uint32_t totalBytes = 0;
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        const uint32_t bpp = texture->getBitsPerPixelForFormat();
        const auto wide = static_cast<uint32_t>(texture->getPixelsWide());
        const auto high = static_cast<uint32_t>(texture->getPixelsHigh());
        // Example: 1024 x 1024 at 32 bpp gives 4194304 bytes, listed as 4096 KB.
        const uint32_t bytes = wide * high * bpp / 8;
        totalBytes += bytes;
        ++count;
        snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n",
                 entry.first.c_str(), static_cast<unsigned long>(texture->getReferenceCount()),
                 static_cast<unsigned long>(texture->getName()), static_cast<unsigned long>(wide),
                 static_cast<unsigned long>(high), static_cast<long>(bpp),
                 static_cast<unsigned long>(bytes / 1024));
        info += line;
    }
    snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
             static_cast<long>(count), static_cast<unsigned long>(totalBytes / 1024),
             totalBytes / (1024.0 * 1024.0));
    info += line;
    return info;
}

}  // namespace kite
