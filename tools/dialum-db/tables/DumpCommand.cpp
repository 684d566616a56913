// dialum-db dump VDB_DIR OUT_DIR: the three database files back to editable CSV tables.
#include <filesystem>
#include <iostream>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "platform/PathText.h"
#include "tables/DirectoryFileReader.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
int RunDump(const DumpOptions& options) {
  const std::filesystem::path in = PathFromUtf8(options.databaseDirectory);
  // All three files are read before decoding starts.
  const FileImage indices = ReadFileImage(in / kIndicesFileName);
  const FileImage flat = ReadFileImage(in / kFlatFileName);
  const FileImage org = ReadFileImage(in / kOrgFileName);
  DirectorySource source;
  try {
    // DecodeDirectory throws DirectoryFileError on a refused file. The error carries only the file
    // name, which is joined to the input directory for the message.
    source = DecodeDirectory(indices, flat, org);
  } catch (const DirectoryFileError& error) {
    std::cerr << "dialum-db: " << PathToUtf8(in / error.fileName()) << ": " << error.problem()
              << '\n';
    return cli::kExitFatal;
  }
  // Tables are written only once all three files have decoded. A refused database writes nothing
  // and exits with kExitFatal.
  WriteSourceTables(source, PathFromUtf8(options.outputDirectory));
  return cli::kExitOk;
}

}  // namespace vd::dialumdb
