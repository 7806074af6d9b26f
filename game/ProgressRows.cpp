/*
 * Reads rows of the User and Prop tables through DataUtil and pulls typed columns out of those
 * maps, each with a fixed result for a missing key. The two writers run their DataUtil updates
 * while a DataUtil::Transaction is alive, one per function.
 */
#include "game/ProgressRows.h"

#include <algorithm>

#include "game/DataUtil.h"
#include "game/GameNames.h"
#include "game/ProgressSchema.h"
#include "kite/base/StringUtils.h"

namespace progress {

kite::ValueMap levelRow(int level) {
    // The level is formatted with %d, so only an integer enters the query text.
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

int countField(const kite::ValueMap& row, const std::string& key) {
    // A stored -5 reads as 0, and a stored 2000000000 reads as 999999999.
    return std::clamp(intField(row, key), 0, kMaxCount);
}

bool boolField(const kite::ValueMap& row, const std::string& key, bool absent) {
    const auto found = row.find(key);
    return found == row.end() ? absent : found->second.asBool();
}

std::string textField(const kite::ValueMap& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() ? std::string() : found->second.asString();
}

void saveWin(int level, int secondsUsed, int stars) {
    // The transaction object lives until the closing brace, so it spans all three updates below.
    DataUtil::Transaction win;
    DataUtil::updateTimeData(secondsUsed, level);
    // The last level unlocks nothing after it.
    if (level < ProgressSchema::kLevelCount) {
        DataUtil::updateSuoData(false, level + 1);
    }
    DataUtil::updateStarData(stars, level);
}

void spendSavePoint(int level, int propsLeft) {
    DataUtil::Transaction savePoint;
    // The prop count is written before the level's save-point flag, both while the transaction
    // object is alive.
    DataUtil::updatePropData(names::kFileProp, propsLeft);
    DataUtil::updateIsFileData(true, level);
}

}  // namespace progress
