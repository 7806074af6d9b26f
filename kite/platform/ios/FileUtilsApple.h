#pragma once

#include "kite/platform/FileUtils.h"

namespace host {
class Bundle;
}

namespace kite {

// The file utilities over the platform: relative names are resources of the application's
// bundle, absolute ones are asked of the file manager, the writable folder is the documents
// folder, and property lists go through the platform's serialization.
class FileUtilsApple : public FileUtils {
public:
    FileUtilsApple();
    ~FileUtilsApple() override;

    std::string getWritablePath() const override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    // The XML form, written whole or not at all; strings and keys that are not UTF-8, and
    // values of kinds none, byte and int-key map, are left out.
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;

protected:
    bool isFileExistInternal(const std::string& filePath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;

private:
    const host::Bundle& _bundle;
};

}  // namespace kite
