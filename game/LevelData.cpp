/*
 * Reads arrays of entries from the level JSON file and turns each entry into a map of the members
 * it knows. Each public reader builds its array key from the number it is given. readArray then
 * parses the whole file through loadRoot, finds the array and runs readEntry on every element
 * against one MemberTable. readEntry walks the table in order and asks readMember to check each
 * JSON type and log the value, keeping only the members that pass. File names also go through
 * readFileName, which refuses absolute paths and ".." components. Each failure is logged and gives
 * an empty map or vector, not an error.
 */
#include "game/LevelData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/ios/Application.h"

namespace {

using Json = rapidjson::Value;

constexpr const char* kFileName = "myhero.json";

enum class Kind { Integer, FileName, Flag };

struct Member {
    const char* name;
    Kind kind;
    bool logged;
};

// A member whose logged flag is false is still read; only its value is kept out of the log.
constexpr Member kLayoutMembers[] = {
    {"inttag", Kind::Integer, true},    {"picName", Kind::FileName, true},
    {"positionX", Kind::Integer, true}, {"positionY", Kind::Integer, true},
    {"rotation", Kind::Integer, true},
};

constexpr Member kSmallPictureMembers[] = {
    {"id", Kind::Integer, false},
    {"pictureName", Kind::FileName, true},
    {"isCover", Kind::Flag, true},
};

constexpr Member kShapeMembers[] = {
    {"s1", Kind::Integer, false}, {"s2", Kind::Integer, false}, {"s3", Kind::Integer, false},
    {"s4", Kind::Integer, false}, {"s5", Kind::Integer, false}, {"s6", Kind::Integer, false},
    {"s7", Kind::Integer, false}, {"s8", Kind::Integer, false}, {"s9", Kind::Integer, false},
};

// The members one reader takes, in the order they are read and logged.
struct MemberTable {
    const Member* members;
    size_t count;
    const char* title;
};

// The title is logged once, just before the entries of its array.
constexpr MemberTable kLayout{kLayoutMembers, std::size(kLayoutMembers), "关卡信息"};
constexpr MemberTable kSmallPictures{kSmallPictureMembers, std::size(kSmallPictureMembers),
                                     "关卡小图信息"};
constexpr MemberTable kShape{kShapeMembers, std::size(kShapeMembers), "关卡形状信息"};

// Picture names are opened below the resource folders: no absolute names, no way up.
bool isRelativeFileName(const std::string& name) {
    if (!name.empty() && name[0] == '/') {
        return false;
    }
    size_t start = 0;
    // Using <= lets the last component be checked even when it is empty: for "a/..", "a" is
    // checked first, then start becomes 2, find gives npos, end becomes 4 and ".." matches.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        // The compared length is the whole component, so only an exact ".." is refused; "..a" and
        // "..." pass.
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<kite::Value> wrongType(const Member& member) {
    kite::log("关卡数据字段类型错误，已忽略：%s", member.name);
    return std::nullopt;
}

std::optional<kite::Value> readFileName(const Member& member, const Json& json) {
    // The name is built with the explicit length, so an embedded NUL stays in the name and is
    // refused below instead of cutting the name short.
    const std::string name(json.GetString(), json.GetStringLength());
    if (name.find('\0') != std::string::npos || !isRelativeFileName(name)) {
        kite::log("关卡数据图片名不可用，已忽略：%s %s", member.name, name.c_str());
        return std::nullopt;
    }
    if (member.logged) {
        kite::log("%s", name.c_str());
    }
    return kite::Value(name);
}

std::optional<kite::Value> readMember(const Member& member, const Json& json) {
    switch (member.kind) {
        case Kind::Integer:
            if (!json.IsInt()) {
                return wrongType(member);
            }
            if (member.logged) {
                kite::log("%d", json.GetInt());
            }
            return kite::Value(json.GetInt());
        case Kind::FileName:
            if (!json.IsString()) {
                return wrongType(member);
            }
            return readFileName(member, json);
        case Kind::Flag:
            if (!json.IsBool()) {
                return wrongType(member);
            }
            if (member.logged) {
                kite::log("%d", json.GetBool() ? 1 : 0);
            }
            return kite::Value(json.GetBool());
    }
    // Reached only for a Kind value outside the three cases above.
    return std::nullopt;
}

kite::ValueMap readEntry(const Json& entry, const MemberTable& table) {
    kite::ValueMap map;
    if (!entry.IsObject()) {
        kite::log("关卡数据条目不是对象，已按空条目读取");
        return map;
    }
    // A missing member is skipped without a log line; members in the entry that are not in the
    // table are never looked at.
    for (const Member* member = table.members; member != table.members + table.count; ++member) {
        const auto found = entry.FindMember(member->name);
        if (found == entry.MemberEnd()) {
            continue;
        }
        if (std::optional<kite::Value> value = readMember(*member, found->value)) {
            map.emplace(member->name, std::move(*value));
        }
    }
    return map;
}

// Parses the file into `doc`; answers whether its root is an object to read from.
bool loadRoot(rapidjson::Document& doc) {
    // The file is read and parsed again on every call, so each reader sees the file as it is at
    // that moment.
    const std::string text = kite::FileUtils::getInstance()->getStringFromFile(kFileName);
    // Iterative, so that deeply nested text cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        kite::log("GetParseError%s\n", rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        kite::log("关卡数据的根不是对象");
        return false;
    }
    // The "json" member is only logged; when it is absent the read goes on.
    const auto note = doc.FindMember("json");
    if (note != doc.MemberEnd() && note->value.IsString()) {
        kite::log("ch  =%s", note->value.GetString());
    } else {
        kite::log("关卡数据缺少字符串 json 字段");
    }
    return true;
}

kite::Value readArray(const std::string& key, const MemberTable& table) {
    kite::ValueVector entries;
    rapidjson::Document doc;
    if (!loadRoot(doc)) {
        return kite::Value(std::move(entries));
    }
    const auto found = doc.FindMember(key.c_str());
    if (found == doc.MemberEnd() || !found->value.IsArray()) {
        kite::log("关卡数据缺少数组：%s", key.c_str());
        return kite::Value(std::move(entries));
    }
    const auto& array = found->value.GetArray();
    // The size is narrowed to int for the %d format.
    kite::log("json  =%d", static_cast<int>(array.Size()));
    kite::log("%s", table.title);
    for (const Json& entry : array) {
        entries.emplace_back(readEntry(entry, table));
    }
    return kite::Value(std::move(entries));
}

bool isTablet() {
    kite::Application* app = kite::Application::getInstance();
    // With no application instance the platform counts as not a tablet.
    return app && app->getTargetPlatform() == kite::ApplicationProtocol::Platform::OS_IPAD;
}

}  // namespace

kite::Value LevelData::paeseXml(int level) {
    // Level 3 gives the key "Ipad3" on an iPad and "3" elsewhere.
    const std::string key = kite::StringUtils::format(isTablet() ? "Ipad%d" : "%d", level);
    return readArray(key, kLayout);
}

kite::Value LevelData::paeseLevelSmallPicture(int level) {
    return readArray(kite::StringUtils::format("pic%d", level), kSmallPictures);
}

kite::Value LevelData::paeseLevelShape(int shape) {
    return readArray(kite::StringUtils::format("shape%d", shape), kShape);
}
