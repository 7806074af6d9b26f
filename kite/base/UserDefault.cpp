/*
 * Stores settings in the platform defaults store while draining values left in the legacy XML
 * file. Every getter first asks takeLegacy for the key: it parses the file, converts the element's
 * text, stores it through the matching setter plus flush, and removes the element. Only when that
 * yields nothing does the getter read the store, falling back to the default. Every setter goes
 * through storeValue, which writes the store and then removes any legacy element for that key. The
 * file path is set on the first getInstance and shared by all of these.
 */
#include "kite/base/UserDefault.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "host/DefaultsStore.h"
#include "host/FileManager.h"
#include "host/LogSink.h"
#include "host/StandardFolders.h"
#include "kite/base/Base64.h"
#include "kite/base/Value.h"
#include "kite/platform/FileUtils.h"

namespace kite {

UserDefault* UserDefault::s_userDefault = nullptr;
std::string UserDefault::s_filePath;
// Set by initXMLFilePath on the first getInstance; the getters and setters read s_filePath and
// rely on it being filled by then.
bool UserDefault::s_isFilePathInitialized = false;

namespace {

using host::PlistValue;

constexpr const char* kLegacyFileName = "UserDefault.xml";

host::DefaultsStore& store() {
    return host::DefaultsStore::standard();
}

// A key's element in the legacy file, with the parsed document that owns it.
class LegacyEntry {
public:
    explicit LegacyEntry(const std::string& path) : _path(path) {}

    // Nothing for a null key or a missing file. A file whose root holds no element any more
    // is deleted.
    bool find(const char* key) {
        FileUtils* files = FileUtils::getInstance();
        if (!key || !files || !files->isFileExist(_path)) {
            return false;
        }
        std::string text = files->getStringFromFile(_path);
        // An empty or unreadable file is logged and treated as holding no key; it is not deleted.
        if (text.empty()) {
            host::log("can not read xml file");
            return false;
        }
        _document.Parse(text.c_str(), text.size());
        tinyxml2::XMLElement* root = _document.RootElement();
        if (!root) {
            host::log("read root node error");
            return false;
        }
        // A root with no element children means every key has been moved out, so the file itself
        // is removed; any find can therefore delete the file as a side effect.
        if (!root->FirstChildElement()) {
            std::remove(_path.c_str());
            return false;
        }
        _node = root->FirstChildElement(key);
        return _node != nullptr;
    }

    const char* text() const { return _node ? _node->GetText() : nullptr; }

    // Takes the element out and saves the file, whole or not at all.
    void remove() {
        if (!_node) {
            return;
        }
        _document.DeleteNode(_node);
        _node = nullptr;
        tinyxml2::XMLPrinter printer;
        _document.Print(&printer);
        // CStrSize counts the printer's terminating zero byte, which is left out of the written
        // text.
        host::FileManager::shared().writeAtomically(
            _path, std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)));
    }

private:
    std::string _path;
    // Entities are decoded and whitespace is kept, so a stored string keeps its leading and
    // trailing spaces.
    tinyxml2::XMLDocument _document{true, tinyxml2::PRESERVE_WHITESPACE};
    tinyxml2::XMLElement* _node = nullptr;
};

// The key's legacy value, converted, handed to `keep` (which stores it) and removed from the
// file. A value that does not convert, or that the store refused, stays in the file; an
// element without text goes.
template <typename Convert, typename Keep>
auto takeLegacy(const std::string& path, const char* key, Convert convert, Keep keep)
    -> decltype(convert("")) {
    LegacyEntry entry(path);
    // Missing file, null key or absent element: the caller goes on to read the store.
    if (!entry.find(key)) {
        return std::nullopt;
    }
    const char* text = entry.text();
    if (!text) {
        entry.remove();
        return std::nullopt;
    }
    // Only legacyData can fail to convert; the other converters always give a value, even for text
    // that is not a number.
    auto value = convert(text);
    if (value) {
        keep(*value);
        // The setter drops the element once the store holds the value.
        if (!LegacyEntry(path).find(key)) {
            entry.remove();
        }
    }
    return value;
}

// Stores first, then drops the legacy element: killed in between, the next read still finds
// a value. A value the store refuses (text that is not UTF-8) leaves the element in place.
void storeValue(const std::string& path, const char* key, PlistValue value) {
    if (!key || !store().setObject(key, std::move(value))) {
        return;
    }
    LegacyEntry entry(path);
    if (entry.find(key)) {
        entry.remove();
    }
}

// Exact, case-sensitive match: "TRUE", "1" or " true" all read false.
std::optional<bool> legacyBool(const char* text) {
    return std::strcmp(text, "true") == 0;
}

// Goes through Value's string conversion: leading digits are read and clamped to int's range, so
// "12abc" gives 12 and "abc" gives 0.
std::optional<int> legacyInt(const char* text) {
    return Value(text).asInt();
}

std::optional<double> legacyDouble(const char* text) {
    // Text that is not a number reads 0.0 rather than failing, so it is migrated as zero.
    return std::atof(text);
}

std::optional<std::string> legacyString(const char* text) {
    return std::string(text);
}

std::optional<Data> legacyData(const char* text) {
    unsigned char* bytes = nullptr;
    int length = base64Decode(reinterpret_cast<const unsigned char*>(text),
                              static_cast<unsigned>(std::strlen(text)), &bytes);
    // Empty text, or text that decodes to no bytes, yields no value, so the element stays and the
    // getter falls back to the store.
    if (length <= 0) {
        std::free(bytes);
        return std::nullopt;
    }
    Data data;
    data.fastSet(bytes, length);
    return data;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    // The path is fixed before the instance exists; if allocation fails, null is returned.
    if (!s_isFilePathInitialized) {
        initXMLFilePath();
    }
    if (!s_userDefault) {
        s_userDefault = new (std::nothrow) UserDefault();
    }
    return s_userDefault;
}

void UserDefault::destroyInstance() {
    delete s_userDefault;
    s_userDefault = nullptr;
}

void UserDefault::initXMLFilePath() {
    s_filePath = host::cachesFolder() + "/" + kLegacyFileName;
    s_isFilePathInitialized = true;
}

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    // The migration lambda stores through the public setter and flushes, so the value is in the
    // store before the element is removed.
    if (auto legacy = takeLegacy(s_filePath, key, legacyBool, [&](bool value) {
            setBoolForKey(key, value);
            flush();
        })) {
        return *legacy;
    }
    // A null key skips the store and returns the default.
    return key ? store().boolForKey(key).value_or(defaultValue) : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    if (auto legacy = takeLegacy(s_filePath, key, legacyInt, [&](int value) {
            setIntegerForKey(key, value);
            flush();
        })) {
        return *legacy;
    }
    return key ? store().intForKey(key).value_or(defaultValue) : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key) {
    return getIntegerForKey(key, 0);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    // Legacy floats are parsed as double, stored as float and returned narrowed the same way, so
    // "0.1" comes back as 0.1f.
    if (auto legacy = takeLegacy(s_filePath, key, legacyDouble, [&](double value) {
            setFloatForKey(key, static_cast<float>(value));
            flush();
        })) {
        return static_cast<float>(*legacy);
    }
    return key ? store().floatForKey(key).value_or(defaultValue) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    if (auto legacy = takeLegacy(s_filePath, key, legacyDouble, [&](double value) {
            setDoubleForKey(key, value);
            flush();
        })) {
        return *legacy;
    }
    return key ? store().doubleForKey(key).value_or(defaultValue) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    if (auto legacy = takeLegacy(s_filePath, key, legacyString, [&](const std::string& value) {
            setStringForKey(key, value);
            flush();
        })) {
        return *legacy;
    }
    return key ? store().stringForKey(key).value_or(defaultValue) : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    if (auto legacy = takeLegacy(s_filePath, key, legacyData, [&](const Data& value) {
            setDataForKey(key, value);
            flush();
        })) {
        // Moved out of the optional so the decoded bytes are not copied again.
        return std::move(*legacy);
    }
    // The store returns data as raw bytes in a string, which are copied into a new Data; a null or
    // missing key returns the default.
    std::optional<std::string> bytes = key ? store().dataForKey(key) : std::nullopt;
    if (!bytes) {
        return defaultValue;
    }
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes->data()),
              static_cast<ssize_t>(bytes->size()));
    return data;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    storeValue(s_filePath, key, PlistValue::boolean(value));
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    storeValue(s_filePath, key, PlistValue::integer(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    storeValue(s_filePath, key, PlistValue::real(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    storeValue(s_filePath, key, PlistValue::real(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    // The platform takes the text up to its first zero byte.
    storeValue(s_filePath, key, PlistValue::string(value.c_str()));
}

void UserDefault::setDataForKey(const char* key, const Data& value) {
    const char* bytes = reinterpret_cast<const char*>(value.getBytes());
    // A Data with no buffer is stored as empty bytes rather than skipped.
    storeValue(s_filePath, key,
               PlistValue::data(bytes ? std::string(bytes, static_cast<size_t>(value.getSize()))
                                      : std::string()));
}

void UserDefault::flush() {
    store().synchronize();
}

}  // namespace kite
