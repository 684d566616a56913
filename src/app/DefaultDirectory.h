// The directory that the executable carries.
#pragma once

#include <memory>

#include "app/DirectoryService.h"

namespace vd::app {

std::unique_ptr<DirectoryService> MakeEmbeddedDirectory();

}  // namespace vd::app
