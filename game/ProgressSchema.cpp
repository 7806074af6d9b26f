#include "game/ProgressSchema.h"

#include "game/DataUtil.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"

namespace {

bool isFirstSavePoint(int level) {
    return level == 1 || level == 10 || level == 19;
}

const char* quoted(bool flag) {
    return flag ? "'true'" : "'false'";
}

// A table and its first rows commit together. A table that an interrupted launch of an earlier
// build left without rows gets them now; a table with rows is never touched.
void prepareTable(const char* name, const char* create, const std::string& rows, bool exists) {
    if (exists && !DataUtil::tableIsEmpty(name)) {
        return;
    }
    if (exists) {
        kite::log("表中没有记录，补写初始记录：%s", name);
    }
    DataUtil::Transaction creation;
    if (!exists) {
        DataUtil::createTable(create, name);
    }
    DataUtil::insertData(rows);
}

}  // namespace

std::string ProgressSchema::userRows() {
    std::string sql = "insert into User values";
    for (int level = 1; level <= kLevelCount; ++level) {
        if (level > 1) {
            sql += ",";
        }
        sql += kite::StringUtils::format("(%d,%s,0,0,%s)", level, quoted(level != 1),
                                         quoted(isFirstSavePoint(level)));
    }
    return sql;
}

void ProgressSchema::prepare() {
    DataUtil::initDB(kDatabaseName);
    const bool hasUser = DataUtil::tableIsExist("User");
    const bool hasProp = DataUtil::tableIsExist("Prop");
    prepareTable("User", kCreateUser, userRows(), hasUser);
    prepareTable("Prop", kCreateProp, kPropRow, hasProp);
}
