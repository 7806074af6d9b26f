#pragma once

#include <string>

#include "kite/base/Value.h"

// The saved progress as the scenes read it: a level's row of the User table and the one row of
// Prop, each an empty map when it cannot be read, and the columns of such a map (or of a level
// data record) read as numbers, flags and texts.
namespace progress {

kite::ValueMap levelRow(int level);
kite::ValueMap propRow();

// 0 when the map lacks the key.
int intField(const kite::ValueMap& row, const std::string& key);
// "0" and "false" read as false; `absent` when the map lacks the key.
bool boolField(const kite::ValueMap& row, const std::string& key, bool absent = false);
// "" when the map lacks the key.
std::string textField(const kite::ValueMap& row, const std::string& key);

}  // namespace progress
