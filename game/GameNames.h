#pragma once

// The names the game's scenes and overlays share: the user-default keys, the custom events
// they talk through, the overlays' child names and depth, the columns of the saved progress
// they read, and the back key's exit window. The texts are the ones the saved files and the
// listeners already know, spelling included.
namespace names {

// User-default keys: the level last pressed in the level selection, and the level being played.
constexpr const char* kComeInLevel = "comeInLevel";
constexpr const char* kCurrentLevel = "cLevel";

// Custom events.
constexpr const char* kNextLevelEvent = "succeefulUI";
constexpr const char* kRestartEvent = "failedUI";
constexpr const char* kBackEvent = "backSelectLevel";
constexpr const char* kAlertEvent = "alertUI";
constexpr const char* kShopEvent = "shopUI";

// Child names of the overlays, each shown at most once under its parent.
constexpr const char* kSucceedLayer = "succeedLayer";
constexpr const char* kFailedLayer = "failedLayer";
constexpr const char* kAlertLayer = "alertLayer";
constexpr const char* kRemindLayer = "remindLayer";

// Overlays stand above everything their parent shows; the pause overlay only above the play
// field's own nodes.
constexpr int kOverlayZ = 100;
constexpr int kPauseZ = 3;

// Columns of the Prop table's one row.
constexpr const char* kFileProp = "fileProp";
constexpr const char* kHelpProp = "helpProp";
constexpr const char* kRingProp = "circleProp";

// Columns of a level's row of the User table.
constexpr const char* kLocked = "isSuo";
constexpr const char* kStars = "starNum";
constexpr const char* kTimeUsed = "useTime";
constexpr const char* kSavePoint = "isFile";

// A second back-key press within this many seconds of the first quits the game.
constexpr float kExitWindowSeconds = 5.0f;

}  // namespace names
