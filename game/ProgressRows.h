#pragma once

#include <string>

#include "kite/base/Value.h"

// The saved progress as the scenes read it: a level's row of the User table and the one row of
// Prop, each an empty map when it cannot be read, and the columns of such a map (or of a level
// data record) read as numbers, flags and texts. Also the scenes' writes of more than one
// statement, each committed whole or not at all.
namespace progress {

// Counts are shown in at most nine digits.
constexpr int kMaxCount = 999999999;

kite::ValueMap levelRow(int level);
kite::ValueMap propRow();

// 0 when the map lacks the key.
int intField(const kite::ValueMap& row, const std::string& key);
// A prop count, brought into 0..kMaxCount whatever the file holds, so that sums made with it
// cannot overflow.
int countField(const kite::ValueMap& row, const std::string& key);
// "0" and "false" read as false; `absent` when the map lacks the key.
bool boolField(const kite::ValueMap& row, const std::string& key, bool absent = false);
// "" when the map lacks the key.
std::string textField(const kite::ValueMap& row, const std::string& key);

// A won level's time and stars, and the next level unlocked (there is none after the last).
void saveWin(int level, int secondsUsed, int stars);
// One save-point prop spent, `propsLeft` remaining, and the level made a save point.
void spendSavePoint(int level, int propsLeft);

}  // namespace progress
