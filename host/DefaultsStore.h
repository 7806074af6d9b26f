#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "host/PlistValue.h"

namespace host {

// The platform's user-defaults store: a dictionary kept in a property-list file. Every change
// is written through at once (FileManager::writeAtomically), so nothing set is lost when the
// process ends without warning, and the file on disk is always whole. Safe from any thread.
class DefaultsStore {
public:
    // Over "UserDefaults.plist" in the documents folder, read at first use, with the
    // preferred languages registered under "AppleLanguages".
    static DefaultsStore& standard();

    // Over the given file; a missing file is an empty store, an unreadable one too: it is
    // logged on standard error and renamed to path + ".refused" (".refused.1" and on when
    // that name is taken), never over an earlier one. Temporary files that killed writes
    // left beside the file are removed first.
    explicit DefaultsStore(std::string path);

    // Fallbacks answered for keys the file does not hold; never written.
    void registerDefaults(const PlistValue::Dictionary& defaults);

    std::optional<PlistValue> objectForKey(const std::string& key) const;

    // The typed accessors convert as the platform does: numbers and booleans between their
    // kinds, a string by its leading number ("Y", "y", "T", "t" or a non-zero digit make a
    // true boolean), a number to its decimal text for stringForKey. Other kinds, and a
    // missing key, answer nothing.
    std::optional<bool> boolForKey(const std::string& key) const;
    std::optional<int> intForKey(const std::string& key) const;
    std::optional<float> floatForKey(const std::string& key) const;
    std::optional<double> doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<std::string> dataForKey(const std::string& key) const;

    // Stores and writes through. A key or string that is not UTF-8, or a string holding a
    // zero byte, is refused (false) and nothing changes. A failed write keeps the value in memory,
    // answers false and is retried by the next change or by synchronize.
    bool setObject(const std::string& key, PlistValue value);

    // Writes whatever a failed write left behind; true when the file matches the store.
    bool synchronize();

private:
    bool saveLocked();

    const std::string _path;
    mutable std::mutex _mutex;
    PlistValue::Dictionary _values;
    PlistValue::Dictionary _registered;
    bool _unsaved = false;
};

}  // namespace host
