#include <memory>

#include "app/ios/AppController.h"
#include "host/Application.h"
#include "kite/base/Log.h"
#include "kite/platform/ios/Application.h"

// The application object is a static object of the program, made before main.
int main() {
    if (!kite::Application::getInstance()) {
        kite::log("main: the program has no application object");
        return 1;
    }
    return host::Application::main(std::make_unique<AppController>());
}
