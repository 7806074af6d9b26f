/*
 * Reads a level JSON document with rapidjson into LevelFile and checks its levels and shapes.
 * Every fault is recorded as a problem string, and reading carries on. readLevelFile reads, per
 * level, the phone layout under "n", the tablet layout under "Ipadn" and the prizes under "picn",
 * plus the shapes under "shapen". checkLevel checks prizes and both layouts against the picture
 * sizes and the screen geometry, and checks that both layouts hide the same pictures. checkShape
 * checks that the nine slots of a shape can be hit on both screens.
 */
#include "tests/game/resources/LevelRules.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <set>

namespace kite_test::resources {

namespace {

// Slots closer than twice this, in points, are reported as overlapping.
constexpr float kHitRadius = 33.0f;
// The large picture is drawn at screen width / 640 × 0.9 points per file pixel.
constexpr float kBigPictureScale = 0.9f;
constexpr float kHiddenScale = 0.32f;  // of the screen width, per ring width
constexpr int kPrizeCount = 9;

using Problems = std::vector<std::string>;
using Json = rapidjson::Value;

// Ids 11–16 and 31–39 are reported wherever they appear as a prize id or a hidden picture's tag.
bool isDecoy(int id) {
    return (id >= 11 && id <= 16) || (id >= 31 && id <= 39);
}

std::string member(const std::string& key, std::size_t index, const char* name) {
    return key + "[" + std::to_string(index) + "]." + name;
}

bool readInt(const Json& element, const std::string& key, std::size_t index, const char* name,
             int& out, Problems& problems) {
    const auto it = element.FindMember(name);
    if (it == element.MemberEnd() || !it->value.IsInt()) {
        // The path names the element, as in "3[2].rotation"; `out` is left as it was.
        problems.push_back(member(key, index, name) + " is missing or not a 32-bit integer");
        return false;
    }
    out = it->value.GetInt();
    return true;
}

bool readString(const Json& element, const std::string& key, std::size_t index, const char* name,
                std::string& out, Problems& problems) {
    const auto it = element.FindMember(name);
    if (it == element.MemberEnd() || !it->value.IsString()) {
        problems.push_back(member(key, index, name) + " is missing or not a string");
        return false;
    }
    out = it->value.GetString();
    return true;
}

bool readBool(const Json& element, const std::string& key, std::size_t index, const char* name,
              bool& out, Problems& problems) {
    const auto it = element.FindMember(name);
    if (it == element.MemberEnd() || !it->value.IsBool()) {
        problems.push_back(member(key, index, name) + " is missing or not true or false");
        return false;
    }
    out = it->value.GetBool();
    return true;
}

// The objects of the root member `key`, or nothing (with a problem) when it is no array of them.
std::vector<const Json*> elements(const Json& root, const std::string& key, Problems& problems) {
    const auto it = root.FindMember(key.c_str());
    if (it == root.MemberEnd() || !it->value.IsArray()) {
        problems.push_back("\"" + key + "\" is missing or not an array");
        return {};
    }
    std::vector<const Json*> out;
    for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i) {
        if (!it->value[i].IsObject()) {
            problems.push_back(key + "[" + std::to_string(i) + "] is not an object");
            continue;
        }
        out.push_back(&it->value[i]);
    }
    return out;
}

// A record is kept only when all five fields read. A bad record is reported and left out rather
// than stopping the read.
std::vector<LayoutRecord> readLayout(const Json& root, const std::string& key, Problems& problems) {
    std::vector<LayoutRecord> out;
    const auto list = elements(root, key, problems);
    for (std::size_t i = 0; i < list.size(); ++i) {
        LayoutRecord r;
        const Json& e = *list[i];
        bool ok = readInt(e, key, i, "inttag", r.inttag, problems);
        // The read comes before `&& ok` so it is never short-circuited, and every bad field of a
        // record is reported, not just the first.
        ok = readString(e, key, i, "picName", r.picName, problems) && ok;
        ok = readInt(e, key, i, "positionX", r.positionX, problems) && ok;
        ok = readInt(e, key, i, "positionY", r.positionY, problems) && ok;
        ok = readInt(e, key, i, "rotation", r.rotation, problems) && ok;
        if (ok) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<PrizeRecord> readPrizes(const Json& root, const std::string& key, Problems& problems) {
    std::vector<PrizeRecord> out;
    const auto list = elements(root, key, problems);
    for (std::size_t i = 0; i < list.size(); ++i) {
        PrizeRecord r;
        const Json& e = *list[i];
        bool ok = readInt(e, key, i, "id", r.id, problems);
        ok = readString(e, key, i, "pictureName", r.pictureName, problems) && ok;
        ok = readBool(e, key, i, "isCover", r.isCover, problems) && ok;
        if (ok) {
            out.push_back(r);
        }
    }
    return out;
}

bool readShape(const Json& root, const std::string& key, ShapeSlots& slots, Problems& problems) {
    const auto list = elements(root, key, problems);
    // Empty either because the member is missing, which is already reported, or because its array
    // has no objects; both count as a failed shape.
    if (list.empty()) {
        problems.push_back("\"" + key + "\" has no record");
        return false;
    }
    bool ok = true;
    // Only the first record is read; members s1..s9 fill slots[0..8].
    for (int i = 0; i < kPrizeCount; ++i) {
        const std::string name = "s" + std::to_string(i + 1);
        ok = readInt(*list[0], key, 0, name.c_str(), slots[i], problems) && ok;
    }
    return ok;
}

struct Point {
    float x;
    float y;
};

Point home(const Screen& screen) {
    // The ring starts at the middle of the width, 0.1 of the height up.
    return {0.5f * screen.width, 0.1f * screen.height};
}

// The farthest the ring flies: full power along the pointer.
float reach(const Screen& screen) {
    const float halfWidth = screen.width / 2.0f;
    const float top = 0.9f * screen.height;
    // For example, a 640 × 1136 screen gives half width 320 and top 1022.4, so the reach is about
    // 1071.3.
    return std::sqrt(halfWidth * halfWidth + top * top);
}

Point slotPoint(int value, const Screen& screen) {
    // A slot packs the x share in its hundreds and the y share in its last two digits; for
    // example, 5030 gives x = 0.50 width and y = 0.30 height.
    return {static_cast<float>(value / 100) / 100.0f * screen.width,
            static_cast<float>(value % 100) / 100.0f * screen.height};
}

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The multiset keeps its items sorted, so both layouts print in one order. Each item ends with a
// space, which the message at 837 relies on before "but".
std::string multisetText(std::multiset<std::string> items) {
    std::string text;
    for (const auto& s : items) {
        text += s + " ";
    }
    return text;
}

void checkPrizes(const std::string& where, const std::vector<PrizeRecord>& prizes,
                 const std::map<std::string, Size>& sizes, Problems& problems) {
    if (prizes.size() != kPrizeCount) {
        problems.push_back(where + ": has " + std::to_string(prizes.size()) + " prizes, not 9");
    }
    std::set<int> seen;
    for (const auto& p : prizes) {
        const std::string id = std::to_string(p.id);
        if (isDecoy(p.id)) {
            problems.push_back(where + ": prize id " + id + " is a decoy number");
        }
        if (!seen.insert(p.id).second) {
            problems.push_back(where + ": prize id " + id + " appears twice");
        }
        // A prize's picture must be named from its id alone, gamescene/<id>.png.
        if (p.pictureName != "gamescene/" + id + ".png") {
            problems.push_back(where + ": prize " + id + " shows '" + p.pictureName +
                               "', not gamescene/" + id + ".png as after a reload");
        }
        if (!sizes.count(p.pictureName)) {
            problems.push_back(where + ": missing picture '" + p.pictureName + "'");
        }
    }
}

// Hidden pictures must sit well inside the large picture as drawn on this screen.
void checkOnBigPicture(const std::string& where, const LayoutRecord& big,
                       const std::vector<const LayoutRecord*>& hidden, const Screen& screen,
                       const std::map<std::string, Size>& sizes, Problems& problems) {
    const auto bigSize = sizes.find(big.picName);
    const auto ring = sizes.find("gamescene/quan.png");
    // Without the large picture's size or the ring's size, nothing can be placed, so the check is
    // skipped.
    if (bigSize == sizes.end() || ring == sizes.end()) {
        return;
    }
    const float unit = screen.width / 640.0f * kBigPictureScale;
    // For example, with a width of 640 the unit is 0.9, so a picture 400 pixels wide has a half
    // width of 180.
    const float halfW = bigSize->second.width * unit / 2.0f;
    const float halfH = bigSize->second.height * unit / 2.0f;
    const Point centre{big.positionX / 100.0f * screen.width,
                       big.positionY / 100.0f * screen.height};
    for (const auto* h : hidden) {
        const auto hiddenSize = sizes.find(h->picName);
        if (hiddenSize == sizes.end()) {
            continue;
        }
        // A hidden picture is scaled against the ring picture. With a hidden picture 100 wide, a
        // ring 200 wide and a width of 640, it is drawn 100 × 0.32 × 640 / 200 = 102.4 wide, so
        // the inset is 25.6.
        const float drawn =
            hiddenSize->second.width * kHiddenScale * screen.width / ring->second.width;
        const float inset = drawn / 4.0f;
        // Hidden positions are in thousandths of the screen, while the large picture's are in
        // hundredths.
        const Point at{h->positionX / 1000.0f * screen.width,
                       h->positionY / 1000.0f * screen.height};
        // The centre must lie at least a quarter of the drawn width inside each edge; the drawn
        // width serves for both axes.
        if (std::abs(at.x - centre.x) > halfW - inset ||
            std::abs(at.y - centre.y) > halfH - inset) {
            problems.push_back(where + ": hidden picture " + std::to_string(h->inttag) +
                               " lies off the large picture");
        }
    }
}

void checkLayout(const std::string& where, const std::vector<LayoutRecord>& layout,
                 const std::vector<PrizeRecord>& prizes, const Screen& screen,
                 const std::map<std::string, Size>& sizes, Problems& problems) {
    std::set<int> prizeIds;
    for (const auto& p : prizes) {
        prizeIds.insert(p.id);
    }
    const LayoutRecord* big = nullptr;
    int bigCount = 0;
    std::vector<const LayoutRecord*> hidden;
    std::set<int> seen;
    for (const auto& r : layout) {
        const std::string id = std::to_string(r.inttag);
        if (!sizes.count(r.picName)) {
            problems.push_back(where + ": missing picture '" + r.picName + "'");
        }
        // Tag 1000 is reported and counted as neither the large picture nor a hidden one.
        if (r.inttag == 1000) {
            problems.push_back(where +
                               ": inttag 1000 is the large picture at the start but a "
                               "hidden one after a reload");
            continue;
        }
        // Any tag above 1000 is a large picture. When there are several, all are counted but only
        // the last is kept for the placement check.
        if (r.inttag > 1000) {
            big = &r;
            ++bigCount;
            continue;
        }
        hidden.push_back(&r);
        if (isDecoy(r.inttag)) {
            problems.push_back(where + ": hidden picture " + id + " uses a decoy number");
        }
        if (!seen.insert(r.inttag).second) {
            problems.push_back(where + ": hidden picture " + id + " appears twice");
        }
        // Each hidden picture needs a prize with the same id.
        if (!prizeIds.count(r.inttag)) {
            problems.push_back(where + ": hidden picture " + id + " has no prize with its id");
        }
    }
    if (bigCount != 1) {
        problems.push_back(where + ": has " + std::to_string(bigCount) + " large pictures, not 1");
    }
    if (hidden.empty()) {
        problems.push_back(where + ": has no hidden picture");
    }
    if (big) {
        checkOnBigPicture(where, *big, hidden, screen, sizes, problems);
    }
}

std::multiset<std::string> hiddenSet(const std::vector<LayoutRecord>& layout) {
    std::multiset<std::string> out;
    for (const auto& r : layout) {
        // Large pictures (above 1000) and tag 1000 are both left out, so only hidden tag:picture
        // pairs are compared.
        if (r.inttag < 1000) {
            out.insert(std::to_string(r.inttag) + ":" + r.picName);
        }
    }
    return out;
}

void checkSlotsOn(int number, const ShapeSlots& slots, const Screen& screen, Problems& problems) {
    const std::string where = "shape " + std::to_string(number);
    const Point start = home(screen);
    for (int i = 0; i < kPrizeCount; ++i) {
        const Point p = slotPoint(slots[i], screen);
        const std::string slot = where + " slot s" + std::to_string(i + 1);
        if (distance(start, p) > reach(screen)) {
            problems.push_back(slot + " is out of the ring's reach on the " + screen.name);
        }
        // Keeps the slot inside a cone 45° either side of straight up from the start; this also
        // rejects any slot below the start.
        if (std::abs(p.x - start.x) > p.y - start.y) {
            problems.push_back(slot + " is outside the pointer's swing on the " + screen.name);
        }
        // Each pair is compared once, with j < i. Pairs exactly 66 points apart are reported too,
        // since the test is <=.
        for (int j = 0; j < i; ++j) {
            if (distance(p, slotPoint(slots[j], screen)) <= 2.0f * kHitRadius) {
                problems.push_back(where + ": slots s" + std::to_string(j + 1) + " and s" +
                                   std::to_string(i + 1) + " are within two hit radii on the " +
                                   screen.name);
            }
        }
    }
}

}  // namespace

LevelFile readLevelFile(const std::string& json, int levelCount, int shapeCount,
                        std::vector<std::string>& problems) {
    LevelFile file;
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    // A parse error ends the read with an empty LevelFile; the byte offset points at the fault.
    if (doc.HasParseError()) {
        problems.push_back(std::string("does not parse: ") +
                           rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                           std::to_string(doc.GetErrorOffset()));
        return file;
    }
    if (!doc.IsObject()) {
        problems.push_back("the root is not an object");
        return file;
    }
    const auto note = doc.FindMember("json");
    // Only the presence and type of "json" are checked, and reading goes on either way.
    if (note == doc.MemberEnd() || !note->value.IsString()) {
        problems.push_back("\"json\" is missing or not a string");
    }
    for (int n = 1; n <= levelCount; ++n) {
        LevelRecords& level = file.levels[n];
        level.phone = readLayout(doc, std::to_string(n), problems);
        level.tablet = readLayout(doc, "Ipad" + std::to_string(n), problems);
        level.prizes = readPrizes(doc, "pic" + std::to_string(n), problems);
    }
    for (int n = 1; n <= shapeCount; ++n) {
        ShapeSlots slots{};
        // A shape is kept only when all nine slots read; a failed one is absent from file.shapes.
        if (readShape(doc, "shape" + std::to_string(n), slots, problems)) {
            file.shapes[n] = slots;
        }
    }
    return file;
}

std::vector<std::string> checkLevel(int number, const LevelRecords& level,
                                    const std::map<std::string, Size>& sizes) {
    Problems problems;
    const std::string where = "level " + std::to_string(number);
    checkPrizes(where, level.prizes, sizes, problems);
    checkLayout(where + " " + kPhone.name, level.phone, level.prizes, kPhone, sizes, problems);
    checkLayout(where + " " + kTablet.name, level.tablet, level.prizes, kTablet, sizes, problems);
    // The comparison counts repeats, so the same pair hidden twice on one layout but once on the
    // other is reported.
    if (hiddenSet(level.phone) != hiddenSet(level.tablet)) {
        problems.push_back(where + ": the phone layout hides " +
                           multisetText(hiddenSet(level.phone)) + "but the tablet layout " +
                           multisetText(hiddenSet(level.tablet)));
    }
    return problems;
}

std::vector<std::string> checkShape(int number, const ShapeSlots& slots) {
    Problems problems;
    checkSlotsOn(number, slots, kPhone, problems);
    checkSlotsOn(number, slots, kTablet, problems);
    return problems;
}

}  // namespace kite_test::resources
