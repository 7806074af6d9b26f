#include "game/ProgressRows.h"

#include "game/DataUtil.h"
#include "kite/base/StringUtils.h"

namespace progress {

kite::ValueMap levelRow(int level) {
    return DataUtil::getRowMap(
        kite::StringUtils::format("select * from User where level=%d", level));
}

kite::ValueMap propRow() {
    return DataUtil::getRowMap("select * from Prop ");
}

int intField(const kite::ValueMap& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() ? 0 : found->second.asInt();
}

bool boolField(const kite::ValueMap& row, const std::string& key, bool absent) {
    const auto found = row.find(key);
    return found == row.end() ? absent : found->second.asBool();
}

std::string textField(const kite::ValueMap& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() ? std::string() : found->second.asString();
}

}  // namespace progress
