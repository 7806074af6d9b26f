#pragma once

#include "kite/platform/ios/Application.h"

// Layout constants with one value on a tablet and another everywhere else; each is a fraction
// of the visible height except the hidden pictures' scale.
namespace SmartRes {

inline bool onTablet() {
    kite::Application* app = kite::Application::getInstance();
    return app && app->getTargetPlatform() == kite::ApplicationProtocol::Platform::OS_IPAD;
}

inline double getSmartShuZiHight() {
    return onTablet() ? 0.605 : 0.615;
}
inline double getSmartResShuTiaoScale() {
    return onTablet() ? 0.04 : 0.06;
}
inline double getSmartResSatrHight() {
    return onTablet() ? 0.055 : 0.045;
}
inline double getSmartResM_dzty() {
    return onTablet() ? 0.21 : 0.16;
}
inline double getSmartResHiddenPicScale() {
    return 0.08;
}

}  // namespace SmartRes
