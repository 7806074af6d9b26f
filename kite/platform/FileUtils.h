#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "kite/base/Data.h"
#include "kite/base/Value.h"

namespace kite {

// The one place where the engine finds and reads files: resource names become full paths by
// trying every search path with every resolution folder (answers remembered in a cache),
// whole files and zip entries are read, property lists are read and written, and folders and
// files are made, removed and renamed. Reads fail with an empty result, never a log line.
//
// The cache has no lock: only the main thread resolves names, and other threads are handed
// the absolute paths it found.
class FileUtils {
public:
    // Made on first use (the platform's concrete class).
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    // The whole file, cut at its first zero byte; "" when it cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    // The whole file; empty when it is missing, empty, not a regular file or unreadable.
    virtual Data getDataFromFile(const std::string& filename);
    // The whole file in a malloc'ed buffer the caller frees, opened with the fopen mode; null
    // with *size 0 on failure.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode,
                                       ssize_t* size);
    // One entry of a zip archive in a malloc'ed buffer the caller frees; null with *size 0
    // when the archive or the entry cannot be read whole, or the entry would inflate past
    // ZipUtils::kMaxInflatedLength.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath,
                                              const std::string& filename, ssize_t* size);

    // An absolute name as it is; otherwise the first existing candidate, "" when none is.
    virtual std::string fullPathForFilename(const std::string& filename) const;

    // A property list with "metadata" (whose "version" is 1) and "filenames", the table of
    // names to look up instead of the names asked for.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    // The folder of relativeFile (up to its last "/") followed by the looked-up name.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    // Ends in "/".
    virtual std::string getWritablePath() const = 0;
    virtual void setWritablePath(const std::string& writablePath);

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    // Answers whether the file was written.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;

    // The operations below take their paths literally: no search.
    virtual bool createDirectory(const std::string& dirPath);
    // Only a path ending in "/"; never "/" itself. Symbolic links inside are removed, not
    // followed.
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname,
                            const std::string& name);
    // In bytes; 0 for a relative name that is found nowhere, -1 when the file cannot be
    // examined.
    virtual long getFileSize(const std::string& filepath);

    // Requested name -> full path, for the console's report.
    const std::unordered_map<std::string, std::string>& getFullPathCache() const {
        return _fullPathCache;
    }

protected:
    FileUtils();

    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filePath) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    // Base form: directory (given a "/") + filename when isFileExistInternal confirms it.
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;
    // An absolute name as it is; otherwise the full path, or "" when it is the name itself.
    virtual std::string searchFullPathForFilename(const std::string& filename) const;

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;

    static FileUtils* s_sharedFileUtils;

private:
    Data readWholeFile(const std::string& filename, bool asText) const;

    static bool s_popupNotify;
};

}  // namespace kite
