// The start-up load: payload → verified archive → extracted files → file images → tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "directory/FileImage.h"
#include "payload/Database.h"
#include "payload/Edition.h"
#include "platform/FileSystem.h"

namespace vd {

struct LoadOptions {
  // Where the private directory for the unpacking is made; empty: the system's temporary
  // directory.
  std::filesystem::path tempParent;
  // null: the machine's own files.
  FileSystem* files = nullptr;
};

// Reads the payload of `executable` (an archive of archiveSize bytes), unpacks it and builds the
// tables. Throws PayloadError, UnpackError, or the archive reader's FatalError; leaves nothing
// behind on disk either way.
std::unique_ptr<Database> LoadDatabase(const std::filesystem::path& executable,
                                       std::size_t archiveSize, const LoadOptions& options = {});

// The load after the payload was read and verified: `archive` is the plain archive.
std::unique_ptr<Database> LoadDatabaseFromArchive(std::span<const std::uint8_t> archive,
                                                  const LoadOptions& options = {});

// The middle of the load: a verified plain archive in, the four images out. Every entry is
// extracted; an entry that fails its check fails the load.
DatabaseImages UnpackDatabase(std::span<const std::uint8_t> archive,
                              const LoadOptions& options = {});

// The edition the payload of `executable` names, for a caller that needs only that (the program's
// --version). nullopt when it names none or does not load; the load's own failures are for the
// start-up to show.
std::optional<Edition> ReadCarriedEdition(const std::filesystem::path& executable,
                                          std::size_t archiveSize);

// Reads directory/name whole and deletes it. Missing, unreadable or empty: UnpackError.
FileImage ReadFileImage(const std::filesystem::path& directory, std::string_view name,
                        FileSystem& files);

}  // namespace vd
