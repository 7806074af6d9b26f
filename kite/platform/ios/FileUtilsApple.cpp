/*
 * Resolves resource paths and converts property lists for the engine's file utilities on the host
 * platform. Relative names are looked up as resources of the main bundle, and absolute ones are
 * checked with the shared file manager. Reading parses a property list through the host and
 * converts it recursively into engine values; writing goes the other way through toObject and
 * toDictionary. In both directions an element that cannot be converted is dropped, and the rest of
 * its container is still converted.
 */
#include "kite/platform/ios/FileUtilsApple.h"

#include <optional>
#include <utility>

#include "host/Bundle.h"
#include "host/FileManager.h"
#include "host/PropertyList.h"
#include "host/StandardFolders.h"

namespace kite {
namespace {

using host::PlistValue;

// Bound once during static initialisation and shared by every instance.
host::FileManager& s_fileManager = host::FileManager::shared();

// Converts a read object; dates and data have no value form and are left out (nothing).
std::optional<Value> toValue(const PlistValue& object);

ValueMap toValueMap(const PlistValue& dictionary) {
    ValueMap map;
    for (const auto& [key, object] : dictionary.entries()) {
        // A value with no engine form leaves its key out instead of storing an empty value.
        if (std::optional<Value> value = toValue(object)) {
            map.emplace(key, std::move(*value));
        }
    }
    return map;
}

ValueVector toValueVector(const PlistValue& array) {
    ValueVector vector;
    for (const PlistValue& object : array.items()) {
        if (std::optional<Value> value = toValue(object)) {
            vector.push_back(std::move(*value));
        }
    }
    return vector;
}

std::optional<Value> toValue(const PlistValue& object) {
    switch (object.kind()) {
        case PlistValue::Kind::String:
            return Value(object.bytes());
        case PlistValue::Kind::Boolean:
            return Value(object.booleanValue());
        case PlistValue::Kind::Real:
            // Single-precision reals become float values; others become double.
            if (object.isSingleReal()) {
                return Value(static_cast<float>(object.realValue()));
            }
            return Value(object.realValue());
        case PlistValue::Kind::Integer:
            // The platform's 32-bit view of a wider integer keeps its low bits.
            return Value(static_cast<int>(static_cast<uint32_t>(object.integerValue())));
        case PlistValue::Kind::Dictionary:
            return Value(toValueMap(object));
        case PlistValue::Kind::Array:
            return Value(toValueVector(object));
        default:
            return std::nullopt;
    }
}

// The platform takes text up to its first zero byte, and only as UTF-8.
std::optional<std::string> platformText(const std::string& text) {
    // Constructing from c_str stops at the first zero byte, so "ab\0cd" becomes "ab".
    std::string cut(text.c_str());
    if (!host::isValidUTF8(cut)) {
        return std::nullopt;
    }
    return cut;
}

std::optional<PlistValue> toObject(const Value& value);

PlistValue toDictionary(const ValueMap& map) {
    PlistValue dictionary = PlistValue::dictionary();
    for (const auto& [key, value] : map) {
        std::optional<std::string> name = platformText(key);
        std::optional<PlistValue> object = toObject(value);
        if (name && object) {
            // An entry is kept only when both its key and its value convert; when two keys cut to
            // the same text, insert_or_assign keeps the value visited later.
            dictionary.entries().insert_or_assign(std::move(*name), std::move(*object));
        }
    }
    return dictionary;
}

std::optional<PlistValue> toObject(const Value& value) {
    switch (value.getType()) {
        case Value::Type::FLOAT:
            return PlistValue::real(value.asFloat());
        case Value::Type::DOUBLE:
            return PlistValue::real(value.asDouble());
        case Value::Type::BOOLEAN:
            return PlistValue::boolean(value.asBool());
        case Value::Type::INTEGER:
            return PlistValue::integer(value.asInt());
        case Value::Type::STRING: {
            std::optional<std::string> text = platformText(value.asString());
            if (!text) {
                return std::nullopt;
            }
            return PlistValue::string(std::move(*text));
        }
        case Value::Type::MAP:
            return toDictionary(value.asValueMap());
        case Value::Type::VECTOR: {
            PlistValue array = PlistValue::array();
            for (const Value& item : value.asValueVector()) {
                // Items that do not convert are skipped, so each later item moves down one index.
                if (std::optional<PlistValue> object = toObject(item)) {
                    array.items().push_back(std::move(*object));
                }
            }
            return array;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

FileUtilsApple::FileUtilsApple() : _bundle(host::Bundle::main()) {}

FileUtilsApple::~FileUtilsApple() = default;

std::string FileUtilsApple::getWritablePath() const {
    if (!_writablePath.empty()) {
        return _writablePath;
    }
    // Ends in a slash so that a file name can be appended directly.
    return host::documentsFolder() + "/";
}

bool FileUtilsApple::isFileExistInternal(const std::string& filePath) const {
    if (filePath.empty()) {
        return false;
    }
    // Absolute paths go to the file system; any other path is a bundle resource.
    if (filePath[0] == '/') {
        return s_fileManager.fileExistsAtPath(filePath);
    }
    size_t slash = filePath.find_last_of('/');
    // Example: "fonts/a.ttf" splits into directory "fonts/" and file "a.ttf"; "a.ttf" alone has
    // directory "".
    std::string directory = slash == std::string::npos ? "" : filePath.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    return !_bundle.pathForResource(file, directory).empty();
}

std::string FileUtilsApple::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const {
    if (!directory.empty() && directory[0] == '/') {
        // Plain concatenation, so the directory must end in a slash, as in "/tmp/" + "a.png".
        std::string path = directory + filename;
        // An empty result means not found, the same answer an empty bundle lookup gives.
        return s_fileManager.fileExistsAtPath(path) ? path : "";
    }
    return _bundle.pathForResource(filename, directory);
}

ValueMap FileUtilsApple::getValueMapFromFile(const std::string& filename) {
    std::optional<PlistValue> root = host::readPropertyListFile(fullPathForFilename(filename));
    // A missing or unreadable file and a root that is not a dictionary all give an empty map.
    if (!root || root->kind() != PlistValue::Kind::Dictionary) {
        return ValueMap();
    }
    return toValueMap(*root);
}

ValueMap FileUtilsApple::getValueMapFromData(const char* filedata, int filesize) {
    // Null data or a negative size gives an empty map before any parsing.
    if (!filedata || filesize < 0) {
        return ValueMap();
    }
    std::optional<PlistValue> root =
        host::parsePropertyList(filedata, static_cast<size_t>(filesize));
    if (!root || root->kind() != PlistValue::Kind::Dictionary) {
        return ValueMap();
    }
    return toValueMap(*root);
}

bool FileUtilsApple::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    return host::writePropertyListFile(toDictionary(dict), fullPath);
}

ValueVector FileUtilsApple::getValueVectorFromFile(const std::string& filename) {
    std::optional<PlistValue> root = host::readPropertyListFile(fullPathForFilename(filename));
    // A root other than an array gives an empty vector, as a missing file does.
    if (!root || root->kind() != PlistValue::Kind::Array) {
        return ValueVector();
    }
    return toValueVector(*root);
}

}  // namespace kite
