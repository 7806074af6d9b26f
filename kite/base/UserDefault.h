#pragma once

#include <string>

#include "kite/base/Data.h"

namespace kite {

// Settings that survive a restart, kept in the platform's user-defaults store, which writes
// every change to disk at once. Values still found in the legacy "UserDefault.xml" (in the
// caches folder) are moved into the store on first read and removed from that file, which is
// deleted once it holds nothing. Main thread only.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

    // A bool reads true only from the legacy text "true".
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);

    // A null key, or a key or string that is not UTF-8, changes nothing.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Every change is already on disk; this only retries a write that failed.
    virtual void flush();

    virtual ~UserDefault();

    int getIntegerForKey(const char* key);

protected:
    UserDefault();

private:
    static void initXMLFilePath();

    static UserDefault* s_userDefault;
    static std::string s_filePath;
    static bool s_isFilePathInitialized;
};

}  // namespace kite
