#include "tools/commands/Commands.h"

namespace OrvexTool {

std::vector<Command> const& commands() {
    static std::vector<Command> const table = {
        Info::command(), Validate::command(), Convert::command(),    Render::command(),
        Pick::command(), View::command(),     Components::command(),
    };
    return table;
}

}  // namespace OrvexTool
