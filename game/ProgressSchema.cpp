#include "game/ProgressSchema.h"

#include "game/DataUtil.h"
#include "kite/base/StringUtils.h"

namespace {

bool isFirstSavePoint(int level) {
    return level == 1 || level == 10 || level == 19;
}

const char* quoted(bool flag) {
    return flag ? "'true'" : "'false'";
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
    if (!hasUser) {
        DataUtil::createTable(kCreateUser, "User");
        DataUtil::insertData(userRows());
    }
    if (!hasProp) {
        DataUtil::createTable(kCreateProp, "Prop");
        DataUtil::insertData(kPropRow);
    }
}
