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

// A table and its first rows commit together, and what the table holds is asked inside the
// same transaction: a second copy of the game filling the file at the same moment has either
// committed by then or waits for this one. A table that an interrupted launch of an earlier
// build left without rows gets them now; a table with rows, or one that cannot be asked
// about, is never touched.
void prepareTable(const char* name, const char* create, const std::string& rows) {
    DataUtil::Transaction creation;
    if (!creation.isOpen()) {
        return;
    }
    switch (DataUtil::tableContent(name)) {
        case DataUtil::TableContent::Filled:
            return;
        case DataUtil::TableContent::Unknown:
            kite::log("无法确认表中的记录，本次不写入：%s", name);
            return;
        case DataUtil::TableContent::Empty:
            kite::log("表中没有记录，补写初始记录：%s", name);
            break;
        case DataUtil::TableContent::Missing:
            DataUtil::createTable(create, name);
            break;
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
    prepareTable("User", kCreateUser, userRows());
    prepareTable("Prop", kCreateProp, kPropRow);
}
