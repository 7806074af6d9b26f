/*
 * Resolves resource names to full paths and reads, checks and changes files for the shared
 * instance, which getInstance creates once as the platform class. fullPathForFilename passes a
 * name through the lookup table, then tries each search path with each resolution folder and
 * caches the first hit. setSearchPaths, setSearchResolutionsOrder and setFilenameLookupDictionary
 * clear that cache. Whole files are read through readRegularFile into malloc'ed buffers, which go
 * to Data or to the caller. Zip entries are read with minizip, and folder and file changes use
 * POSIX calls.
 */
#include "kite/platform/FileUtils.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "host/FileManager.h"
#include "kite/base/Log.h"
#include "kite/base/ZipUtils.h"
#include "kite/platform/ios/FileUtilsApple.h"

namespace kite {

// Created lazily by getInstance and cleared by destroyInstance, with no lock.
FileUtils* FileUtils::s_sharedFileUtils = nullptr;
// Static, so one setting is shared by every instance, and it starts on.
bool FileUtils::s_popupNotify = true;

namespace {

// Size of the buffer into which unzGetCurrentFileInfo writes the entry's name.
constexpr int kZipEntryNameSize = 260;
// The most file descriptors nftw may hold open at once while it walks the tree.
constexpr int kRemoveWalkDescriptors = 64;

// Lets every early return in readRegularFile close the stream it opened.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Closes the archive on every return from getFileDataFromZip.
struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// These buffers come from malloc and end up in Data::fastSet or with callers who free() them, so
// they must be released with free, not delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// "" stays "", so the empty resolution folder still means "no subfolder"; "hd" becomes "hd/".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// The bytes of a regular file, with a zero byte after them when asked; size 0 when it cannot
// be read or is empty.
MallocBuffer readRegularFile(const std::string& path, const char* mode, bool terminate,
                             size_t* size) {
    *size = 0;
    // A negative descriptor means nothing was opened.
    const int fd = host::FileManager::openRegularFile(path);
    FileHandle file(fd < 0 ? nullptr : ::fdopen(fd, mode));
    if (!file) {
        // When fdopen fails, the descriptor is not owned by FileHandle and would leak without this
        // close.
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return nullptr;
    }
    long length = std::ftell(file.get());
    // length <= 0 covers both an ftell failure (-1) and an empty file. The SSIZE_MAX bound keeps
    // the size representable as ssize_t for callers and keeps capacity + 1 from wrapping.
    if (length <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        static_cast<unsigned long>(length) >= static_cast<unsigned long>(SSIZE_MAX)) {
        return nullptr;
    }
    auto capacity = static_cast<size_t>(length);
    // The extra byte is only for the terminator in text reads.
    MallocBuffer buffer(static_cast<unsigned char*>(std::malloc(capacity + (terminate ? 1 : 0))));
    if (!buffer) {
        return nullptr;
    }
    // got can be smaller than capacity on a short read, so the terminator goes after the bytes
    // actually read and the reported size is got.
    size_t got = std::fread(buffer.get(), 1, capacity, file.get());
    if (terminate) {
        // Index got is at most capacity, which is inside the capacity + 1 bytes allocated.
        buffer.get()[got] = '\0';
    }
    // A read that yields no bytes counts as failure; MallocBuffer frees the buffer.
    if (got == 0) {
        return nullptr;
    }
    *size = got;
    return buffer;
}

// nftw callback. With FTW_DEPTH, a directory comes after its contents, so remove() meets it empty.
// A nonzero return stops the walk and becomes nftw's result.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    if (std::remove(path) != 0) {
        log("Fail to remove: %s ", path);
        return 1;
    }
    return 0;
}

// "/" however it is spelt ("//", "/./", "/tmp/..").
bool isFileSystemRoot(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath resolves ".", ".." and symbolic links. A path it cannot resolve, such as a missing
    // one, is not treated as the root.
    return ::realpath(path.c_str(), resolved) && std::strcmp(resolved, "/") == 0;
}

}  // namespace

// On allocation failure (nothrow new) or init failure the result is null and the pointer stays
// null, so the next call tries again.
FileUtils* FileUtils::getInstance() {
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new (std::nothrow) FileUtilsApple();
        if (s_sharedFileUtils && !s_sharedFileUtils->init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

// A later getInstance builds a fresh instance with empty search settings.
void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

// Both lists start with one entry, so lookups work before any setter runs: the default root as the
// only search path and "" (no resolution subfolder).
bool FileUtils::init() {
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

// Text reads get a zero byte after the data, but the size given to Data counts only the bytes
// read. Data takes over the malloc'ed buffer through fastSet.
Data FileUtils::readWholeFile(const std::string& filename, bool asText) const {
    Data result;
    if (filename.empty()) {
        return result;
    }
    size_t size = 0;
    MallocBuffer bytes =
        readRegularFile(fullPathForFilename(filename), asText ? "rt" : "rb", asText, &size);
    if (bytes) {
        result.fastSet(bytes.release(), static_cast<ssize_t>(size));
    }
    return result;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = readWholeFile(filename, true);
    if (data.isNull()) {
        return "";
    }
    const char* text = reinterpret_cast<const char*>(data.getBytes());
    // strnlen stops at the first zero byte or at size: for the bytes "ab\0cd" (size 5) the result
    // is "ab".
    return std::string(text, strnlen(text, static_cast<size_t>(data.getSize())));
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    return readWholeFile(filename, false);
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode,
                                      ssize_t* size) {
    // *size is zeroed first, so every failure path below leaves it 0.
    if (size) {
        *size = 0;
    }
    if (filename.empty() || !mode || !size) {
        return nullptr;
    }
    size_t got = 0;
    MallocBuffer bytes = readRegularFile(fullPathForFilename(filename), mode, false, &got);
    *size = static_cast<ssize_t>(got);
    // Null (with *size 0) when readRegularFile failed; otherwise the caller now owns the buffer.
    return bytes.release();
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath,
                                             const std::string& filename, ssize_t* size) {
    if (size) {
        *size = 0;
    }
    if (zipFilePath.empty() || !size) {
        return nullptr;
    }
    ZipHandle zip(unzOpen(zipFilePath.c_str()));
    // The last argument 1 asks minizip for a case-sensitive name match.
    if (!zip || unzLocateFile(zip.get(), filename.c_str(), 1) != UNZ_OK) {
        return nullptr;
    }
    char entryName[kZipEntryNameSize];
    unz_file_info info;
    // The size limit is checked before anything is allocated, so casting uncompressed_size to
    // unsigned below cannot lose bits.
    if (unzGetCurrentFileInfo(zip.get(), &info, entryName, sizeof(entryName), nullptr, 0, nullptr,
                              0) != UNZ_OK ||
        info.uncompressed_size > static_cast<uLong>(ZipUtils::kMaxInflatedLength) ||
        unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        return nullptr;
    }
    auto length = static_cast<unsigned>(info.uncompressed_size);
    // One spare byte keeps an empty entry a real allocation.
    MallocBuffer buffer(static_cast<unsigned char*>(std::malloc(length + 1)));
    unsigned filled = 0;
    // unzReadCurrentFile may return fewer bytes than asked, so reading repeats. 0 means the entry
    // ended and a negative value is an error. A failed malloc skips the loop, and whole becomes
    // false.
    while (buffer && filled < length) {
        int got = unzReadCurrentFile(zip.get(), buffer.get() + filled, length - filled);
        if (got <= 0) {
            break;
        }
        filled += static_cast<unsigned>(got);
    }
    // Closing checks the entry's CRC once all of it was read.
    bool whole = unzCloseCurrentFile(zip.get()) == UNZ_OK && buffer && filled == length;
    if (!whole) {
        return nullptr;
    }
    *size = static_cast<ssize_t>(length);
    return buffer.release();
}

// Absolute names come back without an existence check. Misses are not cached, so a missing name is
// searched again on each call. With search paths "/p/" and "/r/", resolutions "hd/" and "", and
// the name "ui/a.png", the order tried is /p/ui/hd/a.png, /p/ui/a.png, /r/ui/hd/a.png,
// /r/ui/a.png.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return "";
    }
    if (isAbsolutePath(filename)) {
        return filename;
    }
    if (auto cached = _fullPathCache.find(filename); cached != _fullPathCache.end()) {
        return cached->second;
    }
    const std::string newFilename = getNewFilename(filename);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // The key is the name as asked for, not the looked-up name. emplace keeps an
                // existing entry.
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    return "";
}

std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto found = _filenameLookupDict.find(filename);
    return found == _filenameLookupDict.end() ? filename : found->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename,
                                          const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
    // The resolution folder goes between the name's directory and its file part: "ui/b.png" with
    // "hd/" under "/r/" gives "/r/ui/hd/b.png".
    size_t slash = filename.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : filename.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? filename : filename.substr(slash + 1);
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
    // An empty directory yields the file name alone.
    std::string path = withTrailingSlash(directory) + filename;
    return isFileExistInternal(path) ? path : "";
}

std::string FileUtils::searchFullPathForFilename(const std::string& filename) const {
    if (isAbsolutePath(filename)) {
        return filename;
    }
    std::string path = fullPathForFilename(filename);
    // A result equal to the relative name itself is reported as not found.
    return path == filename ? "" : path;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    // The map comes from the shared instance's getValueMapFromFile. Its base form here returns an
    // empty map, which leaves the current table unchanged.
    ValueMap dict = getInstance()->getValueMapFromFile(fullPath);
    if (dict.empty()) {
        return;
    }
    auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) {
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) {
        return;
    }
    auto filenames = dict.find("filenames");
    bool usable = filenames != dict.end() && filenames->second.getType() == Value::Type::MAP;
    // Once the version check passes, a missing or non-map "filenames" replaces the table with an
    // empty one. The earlier early returns keep the old table.
    setFilenameLookupDictionary(usable ? filenames->second.asValueMap() : ValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    // Cached paths were found through the old names, so they are dropped.
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    size_t slash = relativeFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : relativeFile.substr(0, slash + 1);
    // No search and no existence check: "b.png" relative to "ui/a.plist" gives "ui/b.png".
    return folder + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& order : searchResolutionsOrder) {
        hasEmpty = hasEmpty || order.empty();
        _searchResolutionsOrderArray.push_back(withTrailingSlash(order));
    }
    // "" is added last only when absent, so files outside any resolution folder are still found as
    // a last resort: ["hd"] becomes ["hd/", ""], while ["", "hd"] keeps "" first.
    if (!hasEmpty) {
        _searchResolutionsOrderArray.push_back("");
    }
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string directory = withTrailingSlash(order);
    if (front) {
        // The cache is left as it is, and a folder already in the list is added again.
        _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), directory);
    } else {
        _searchResolutionsOrderArray.push_back(directory);
    }
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const {
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& given : searchPaths) {
        // Relative entries sit under the default root. If the root itself never appears, it is
        // appended as the last fallback: ["dlc", "/x"] with root "/app/" gives ["/app/dlc/",
        // "/x/", "/app/"].
        std::string path =
            withTrailingSlash(isAbsolutePath(given) ? given : _defaultResRootPath + given);
        hasDefaultRoot = hasDefaultRoot || path == _defaultResRootPath;
        _searchPathArray.push_back(path);
    }
    if (!hasDefaultRoot) {
        _searchPathArray.push_back(_defaultResRootPath);
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _searchPathArray;
}

void FileUtils::setWritablePath(const std::string& writablePath) {
    _writablePath = writablePath;
}

void FileUtils::setPopupNotify(bool notify) {
    // Static, so the setting reaches every instance.
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const {
    return s_popupNotify;
}

// The base forms here read and write no property lists: empty containers and false.
ValueMap FileUtils::getValueMapFromFile(const std::string&) {
    return ValueMap();
}

ValueMap FileUtils::getValueMapFromData(const char*, int) {
    return ValueMap();
}

bool FileUtils::writeToFile(const ValueMap&, const std::string&) {
    return false;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string&) {
    return ValueVector();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (isAbsolutePath(filename)) {
        return isFileExistInternal(filename);
    }
    // A relative name goes through the full search and, when found, fills the cache.
    return !searchFullPathForFilename(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    // Only a leading "/" counts as absolute.
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as one.
    return ::stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (isAbsolutePath(dirPath)) {
        return isDirectoryExistInternal(dirPath);
    }
    if (auto cached = _fullPathCache.find(dirPath); cached != _fullPathCache.end()) {
        return isDirectoryExistInternal(cached->second);
    }
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            // The three parts are joined as they stand, with no separator added; with the ""
            // resolution and search path "/r/", "lv" is checked as "/r/lv".
            std::string path = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(path)) {
                // Folders share the cache with file names, and a cached folder is checked with
                // stat again on every call.
                _fullPathCache.emplace(dirPath, path);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (isDirectoryExist(dirPath)) {
        return true;
    }
    // Each component keeps its trailing separator, so "/a/b" builds "/", then "/a/", then "/a/b",
    // and mkdir runs only for parts that opendir cannot open. A doubled separator yields an empty
    // "/" component, which is skipped.
    std::string prefix;
    size_t start = 0;
    while (start < dirPath.size()) {
        size_t separator = dirPath.find_first_of("/\\", start);
        size_t end = separator == std::string::npos ? dirPath.size() : separator + 1;
        std::string component = dirPath.substr(start, end - start);
        start = end;
        if (component == "/" || component == "\\") {
            // Nothing to create; only a leading one (the root) belongs to the path.
            if (prefix.empty()) {
                prefix = component;
            }
            continue;
        }
        prefix += component;
        if (DIR* dir = ::opendir(prefix.c_str())) {
            ::closedir(dir);
            continue;
        }
        // EEXIST counts as success, for example when the folder appeared after opendir failed.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    // The trailing "/" is required, and the root is refused however it is spelt.
    if (dirPath.empty() || dirPath.back() != '/' || isFileSystemRoot(dirPath)) {
        return false;
    }
    // Contents go before their folder (FTW_DEPTH). The first failed removal stops the walk and
    // gives false, and whatever was removed before it stays removed.
    return ::nftw(dirPath.c_str(), removeEntry, kRemoveWalkDescriptors, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath) {
    // std::remove also deletes an empty directory.
    return std::remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname,
                           const std::string& name) {
    // The parts are concatenated as they stand, so path must end in its own separator: "/d/" with
    // "a" and "b" renames /d/a to /d/b.
    return std::rename((path + oldname).c_str(), (path + name).c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath) {
    std::string path = filepath;
    if (!isAbsolutePath(path)) {
        path = searchFullPathForFilename(path);
        if (path.empty()) {
            return 0;
        }
    }
    struct stat info;
    // stat follows symbolic links, so a link reports its target's size.
    if (::stat(path.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<long>(info.st_size);
}

}  // namespace kite
