/*
 * Hands the executable a directory that carries no database, so every list stays empty.
 */
#include "app/DefaultDirectory.h"

namespace vd::app {

std::unique_ptr<DirectoryService> MakeEmbeddedDirectory() {
  return std::make_unique<EmptyDirectory>();
}

}  // namespace vd::app
