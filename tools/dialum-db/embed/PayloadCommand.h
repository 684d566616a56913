// dialum-db payload wrap|unwrap and dialum-db embed: the publisher's commands around the payload
// that carries a database inside the executable.
#pragma once

#include "cli/ToolCommands.h"

namespace CLI {
class App;
}

namespace vd::dialumdb {

void AddPayloadCommand(CLI::App& app, cli::ToolCommands& commands);
void AddEmbedCommand(CLI::App& app, cli::ToolCommands& commands);

}  // namespace vd::dialumdb
