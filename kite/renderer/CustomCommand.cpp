/*
 * Marks the command as custom and runs its stored function when it is executed.
 */
#include "kite/renderer/CustomCommand.h"

namespace kite {

CustomCommand::CustomCommand() {
    _type = Type::CUSTOM_COMMAND;
}

void CustomCommand::init(float globalZOrder) {
    _globalOrder = globalZOrder;
}

void CustomCommand::execute() {
    if (func) {
        func();
    }
}

}  // namespace kite
