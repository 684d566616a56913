// Turns checked source tables into the three database files: checks what concerns several rows
// (capacities, entries per number, ids defined twice, references to rows that do not exist,
// address lengths) and encodes. Nothing comes out when any error was found.
#pragma once

#include <optional>

#include "tables/Diagnostics.h"
#include "tables/DirectoryFileWriter.h"
#include "tables/SourceReader.h"

namespace vd::dialumdb {

std::optional<EncodedDirectory> CompileSourceTables(const SourceTables& tables,
                                                    Diagnostics& diagnostics);

}  // namespace vd::dialumdb
