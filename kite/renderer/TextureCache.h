#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"

namespace kite {

class Image;
class Texture2D;

// One texture per image file, keyed by full path. Files load either at once on the GL (main)
// thread or on a loader thread that decodes in the background and hands each image back to
// the GL thread, one a frame, through a collector on the director's scheduler.
class TextureCache : public Ref {
public:
    // The director's cache.
    static TextureCache* sharedTextureCache();

    TextureCache();
    // Stops the loader thread (waitForQuit) and releases every texture.
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // The cached texture of the file, or a new one decoded now. Null when the name resolves
    // to nothing or the file does not decode; a texture that cannot be uploaded comes back
    // empty (GL name 0), autoreleased and uncached.
    Texture2D* addImage(const std::string& path);
    // The texture cached under the key, or a new one made from the image and cached under
    // the key when it uploads (the cache holds the lasting reference).
    Texture2D* addImage(Image* image, const std::string& key);

    // Decodes the file on the loader thread; the callback runs on the GL thread with the
    // texture, or with null when the file cannot be read, decoded or uploaded. A file that
    // is cached already is answered during the call.
    virtual void addImageAsync(const std::string& path,
                               const std::function<void(Texture2D*)>& callback);
    // Empties the callback of the first decoded result of the file that waits for the GL
    // thread; requests still being decoded keep theirs.
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    // Under the key as given, else under its full path; null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    Texture2D* textureForKey(const std::string& key) const { return getTextureForKey(key); }
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    // Lets the loader thread finish the queued requests and joins it. Results not yet
    // handed to the GL thread are dropped.
    void waitForQuit();
    // Drops the requests the loader thread has not started, lets it finish the one in hand
    // and joins it; no callback is called. For tear-down, before the singletons the loader
    // reads through go.
    void stopLoader();

    // One line per texture, then a summary line.
    std::string getCachedTextureInfo() const;

private:
    struct AsyncStruct;
    struct ImageInfo;

    // The collector: hands one decoded result a frame to the GL thread.
    void addImageAsyncCallBack(float dt);
    void loadImage();
    bool hasPendingResultFor(const std::string& fullPath);
    void waitForRoomToDecode();
    void pushResult(AsyncStruct* request, Image* image);
    void setQuitting(bool quitting);
    // A new texture made from the image, cached under the key (the cache then owns its
    // reference) when it uploaded; otherwise uncached, with the reference the caller's.
    Texture2D* makeTexture(Image* image, const std::string& key);
    std::unordered_map<std::string, RefPtr<Texture2D>>::const_iterator find(
        const std::string& key) const;
    void freeAsyncQueues();

    std::unique_ptr<std::thread> _loadingThread;
    // Guarded by _requestMutex, which the loader also waits on, so that no wake-up is lost.
    std::deque<AsyncStruct*> _asyncStructQueue;
    bool _needQuit = false;
    std::mutex _requestMutex;
    std::condition_variable _sleepCondition;
    // Guarded by _imageInfoMutex; never held together with another of the locks.
    std::deque<ImageInfo*> _imageInfoQueue;
    std::mutex _imageInfoMutex;
    // The decoded images in _imageInfoQueue. The loader waits on _resultTaken while there
    // are enough of them, unless it is told to quit (_quitting, the same flag as _needQuit
    // but under this lock, since the two locks are never held together).
    int _decodedWaiting = 0;
    bool _quitting = false;
    std::condition_variable _resultTaken;
    int _asyncRefCount = 0;
    // Changed only on the GL thread, always under _texturesMutex; the loader reads it under
    // the lock too.
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    mutable std::mutex _texturesMutex;
};

}  // namespace kite
