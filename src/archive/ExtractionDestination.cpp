#include "archive/ExtractionDestination.h"

#include <cerrno>

#include "archive/EntryPaths.h"
#include "archive/FatTime.h"
#include "common/Cp1251.h"
#include "common/FatalError.h"
#include "common/TerminalText.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, const std::error_code& error) {
  return PathForTerminal(path) + ": " + error.message();
}

// Failures that no later entry can escape either: the run stops. Anything else is about this one
// entry's place (a link, a file in the way, a name the file system refuses) and skips it. They are
// told apart by their portable conditions, which the system's own codes compare with too.
bool StopsTheRun(const std::error_code& error) {
#ifdef EDQUOT
  if (error == std::error_condition(EDQUOT, std::generic_category())) return true;
#endif
  return error == std::errc::no_space_on_device || error == std::errc::read_only_file_system ||
         error == std::errc::io_error;
}

std::string KindReason(PathKind kind) {
  switch (kind) {
    case PathKind::Directory:
      return "is a directory";
    case PathKind::SymbolicLink:
      return "is a symbolic link, not followed";
    case PathKind::File:
      return "is a file";
    default:
      return "is not a regular file (a FIFO, a device or a socket)";
  }
}

// The folders that making `path` would add: itself and every missing parent, deepest first.
std::vector<fs::path> MissingFolders(FileSystem& files, const fs::path& path) {
  std::vector<fs::path> missing;
  for (fs::path at = path; !at.empty() && files.kindOf(at) == PathKind::Missing;) {
    missing.push_back(at);
    const fs::path parent = at.parent_path();
    if (parent == at) break;
    at = parent;
  }
  return missing;
}

}  // namespace

OutputLimitError::OutputLimitError(std::uint64_t declared, std::uint64_t limit,
                                   const std::string& where, const std::string& outcome)
    : UserFacingError("The selected entries declare " + std::to_string(declared) +
                          " bytes, more than the " + std::to_string(limit) + " bytes " + where +
                          "; " + outcome,
                      MessageStyle{"Error", MessageIcon::Error, false}),
      declared_(declared),
      limit_(limit) {}

EntryFile::EntryFile(std::unique_ptr<PendingFile> file, fs::path shown)
    : file_(std::move(file)), shown_(std::move(shown)) {}

EntryFile::~EntryFile() = default;

void EntryFile::write(const std::uint8_t* data, std::size_t size, bool deleteArchiveOnFailure) {
  if (size != 0 && file_ && !file_->write(data, size)) {
    throw FatalError(FatalCode::IoError, deleteArchiveOnFailure,
                     Describe(shown_, file_->lastError()));
  }
}

ExtractionDestination::ExtractionDestination(DestinationOptions options)
    : files_(options.files != nullptr ? *options.files : LocalFileSystem()),
      root_(std::move(options.root)),
      keepPaths_(options.keepPaths),
      keepExisting_(options.keepExisting),
      problem_(std::move(options.problem)) {}

ExtractionDestination::~ExtractionDestination() = default;

// A ratio says nothing (a megabyte of zeros packs into a few hundred bytes); what the entries
// declare against the room there is does. The room of a destination still to be made is that of
// its nearest existing parent, which says nothing when the folder cannot be made there at all (a
// read-only or pseudo file system reports 0 bytes): then the folder's own failure is the reason.
void ExtractionDestination::CheckRoom(std::uint64_t declared) {
  std::optional<std::uint64_t> available = files_.availableSpace(root_);
  if (!available || declared <= *available) return;
  const std::vector<fs::path> missing = MissingFolders(files_, root_);
  if (!missing.empty()) {
    std::error_code error;
    if (!files_.openDirectory(root_, true, error)) {
      throw FatalError(FatalCode::IoError)
          .explain(PathForTerminal(root_) + ": the folder cannot be made: " + error.message());
    }
    available = files_.availableSpace(root_);
    // A refused run leaves no trace: the folders made only to measure go again.
    for (const fs::path& folder : missing) files_.remove(folder);
    if (!available || declared <= *available) return;
  }
  throw OutputLimitError(declared, *available, "available in " + PathForTerminal(root_));
}

void CheckOutputLimit(std::uint64_t declared, const std::optional<std::uint64_t>& limit,
                      ExtractionDestination* destination) {
  if (limit) {
    if (declared > *limit) {
      throw OutputLimitError(declared, *limit, "allowed",
                             destination ? "nothing was written" : "nothing was tested");
    }
    return;
  }
  if (destination) destination->CheckRoom(declared);
}

std::unique_ptr<ExtractionDestination::Place> ExtractionDestination::Refuse(
    const ArchiveEntry& entry, const std::string& reason) {
  ++refused_;
  if (problem_)
    problem_("Not written, " + reason + ": " + EscapeForTerminal(Cp1251ToUtf8(entry.name)));
  return nullptr;
}

DirectoryHandle& ExtractionDestination::Root() {
  if (!rootHandle_) {
    std::error_code error;
    rootHandle_ = files_.openDirectory(root_, true, error);
    if (!rootHandle_) FatalIoError(Describe(root_, error));
  }
  return *rootHandle_;
}

// Each folder is opened through the one above it, made when missing; a link or a file in the way
// refuses the entry.
bool ExtractionDestination::OpenDirectories(const ArchiveEntry& entry,
                                            std::span<const std::string> components, Place& place) {
  place.directory = &Root();
  for (const std::string& component : components) {
    const std::string name = Cp1251ToUtf8(component);
    place.shown /= PathFromUtf8(name);
    std::error_code error;
    std::unique_ptr<DirectoryHandle> next = place.directory->openSubdirectory(name, true, error);
    if (!next) {
      const PathKind kind = place.directory->kindOf(name);
      if (kind != PathKind::Directory && kind != PathKind::Missing) {
        Refuse(entry, PathForTerminal(place.shown) + " " + KindReason(kind));
        return false;
      }
      if (StopsTheRun(error)) FatalIoError(Describe(place.shown, error));
      Refuse(entry, Describe(place.shown, error));
      return false;
    }
    place.owned = std::move(next);
    place.directory = place.owned.get();
  }
  return true;
}

std::unique_ptr<ExtractionDestination::Place> ExtractionDestination::Prepare(
    const ArchiveEntry& entry) {
  const bool directory = entry.isDirectory();
  if (directory && !keepPaths_) return nullptr;
  const auto components = EntryPathComponents(entry.name, keepPaths_);
  if (!components) {
    // A name that stays inside but that this system cannot have (Windows: "a?", "CON", "f.").
    const bool outside = !EntryPathComponents(entry.name, keepPaths_, NameRules::Posix);
    return Refuse(entry, outside ? "its name leads outside the destination"
                                 : "its name cannot be a file name on this system");
  }
  if (!directory && components->empty()) return Refuse(entry, "it names no file");
  const std::size_t depth = directory ? components->size() : components->size() - 1;
  auto place = std::make_unique<Place>();
  place->shown = root_;
  if (!OpenDirectories(entry, std::span(*components).first(depth), *place)) return nullptr;
  if (directory) {
    if (const auto seconds = FatToSeconds({entry.fatDate, entry.fatTime})) {
      directoryTimes_.emplace_back(*components, *seconds);
    }
    return nullptr;
  }
  place->name = Cp1251ToUtf8(components->back());
  place->shown /= PathFromUtf8(place->name);
  const PathKind kind = place->directory->kindOf(place->name);
  // A link there is left alone rather than replaced: it may be the user's own, and what it
  // points at is never written through either way.
  if (kind == PathKind::Directory || kind == PathKind::Other || kind == PathKind::SymbolicLink) {
    return Refuse(entry, PathForTerminal(place->shown) + " " + KindReason(kind));
  }
  if (kind != PathKind::Missing && keepExisting_) {
    ++kept_;
    return nullptr;
  }
  return place;
}

std::unique_ptr<EntryFile> ExtractionDestination::Create(const ArchiveEntry& entry,
                                                         const Place& place) {
  std::error_code error;
  std::unique_ptr<PendingFile> file = place.directory->createFile(place.name, error);
  if (!file) {
    if (StopsTheRun(error)) FatalIoError(Describe(place.shown, error));
    Refuse(entry, Describe(place.shown, error));
    return nullptr;
  }
  return std::make_unique<EntryFile>(std::move(file), place.shown);
}

// A file that cannot be flushed is as lost as one that cannot be written. The stamp and the
// read-only attribute go on the file before it takes its name. The name itself can still fail
// then (too long for the file system, another user's file there in a shared folder): that entry is
// not written, the others go on. With `keepExisting`, a file that appeared at the name meanwhile
// stays (the error is then "file exists").
void ExtractionDestination::Finish(const ArchiveEntry& entry, EntryFile& file) {
  if (!file.file_) return;
  FileStamp stamp;
  if (const auto seconds = FatToSeconds({entry.fatDate, entry.fatTime})) stamp.modified = *seconds;
  stamp.readOnly = (entry.attributes & kAttributeReadOnly) != 0;
  stamp.keepExisting = keepExisting_;
  const bool committed = file.file_->commit(stamp);
  const std::error_code error = file.file_->lastError();
  file.file_.reset();
  if (committed) return;
  if (keepExisting_ && error == std::errc::file_exists) {
    ++kept_;
    return;
  }
  if (StopsTheRun(error)) FatalIoError(Describe(file.shown_, error));
  Refuse(entry, Describe(file.shown_, error));
}

// Each folder is opened again through its parents.
void ExtractionDestination::RestoreDirectoryTimes() {
  if (!rootHandle_) return;
  for (const auto& [components, seconds] : directoryTimes_) {
    std::unique_ptr<DirectoryHandle> current;
    for (const std::string& component : components) {
      DirectoryHandle& parent = current ? *current : *rootHandle_;
      std::error_code error;
      current = parent.openSubdirectory(Cp1251ToUtf8(component), false, error);
      if (!current) break;
    }
    std::error_code ignored;
    if (current) current->setModificationTime(seconds, ignored);
  }
}

}  // namespace vd
