// dialum-db payload wrap|unwrap and dialum-db embed: the publisher's commands around the payload
// that carries a database inside the executable.
#pragma once

namespace CLI {
class App;
}

namespace vd::dialumdb {

void AddPayloadCommand(CLI::App& app);
void AddEmbedCommand(CLI::App& app);

}  // namespace vd::dialumdb
