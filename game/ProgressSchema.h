#pragma once

#include <string>

// The saved progress's tables and first rows, and the step that makes them: run each time the
// level selection is built, it opens "ok.db" and creates (and fills) only the tables that are
// missing or hold no row, so what the player has won is never refilled.
class ProgressSchema {
public:
    static constexpr const char* kDatabaseName = "ok.db";
    static constexpr const char* kCreateUser =
        "create table User(level integer,isSuo bool,starNum integer,useTime integer,isFile "
        "bool)";
    static constexpr const char* kCreateProp =
        "create table Prop(fileProp integer,helpProp integer,circleProp integer)";
    static constexpr const char* kPropRow = "insert into Prop values(10,10,10)";
    static constexpr int kLevelCount = 36;

    // One insert of every level: only level 1 unlocked, levels 1, 10 and 19 save points.
    static std::string userRows();
    static void prepare();
};
