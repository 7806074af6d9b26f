/*
 * Marks the command as a group for the renderer.
 */
#include "kite/renderer/GroupCommand.h"

namespace kite {

GroupCommand::GroupCommand() {
    _type = Type::GROUP_COMMAND;
}

}  // namespace kite
