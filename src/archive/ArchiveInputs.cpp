#include "archive/ArchiveInputs.h"

#include "archive/ArchiveFormat.h"
#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "platform/FileProblems.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

std::string ToStoredComponent(const std::string& utf8) {
  // A backslash inside one name would read back as a directory boundary.
  if (utf8.find('\\') != std::string::npos) {
    throw ArchiveWriteError("A backslash in a name cannot be stored: " + EscapeForTerminal(utf8));
  }
  std::optional<std::string> cp1251 = Utf8ToCp1251(utf8);
  if (!cp1251) {
    throw ArchiveWriteError("Name not representable in Windows-1251: " + EscapeForTerminal(utf8));
  }
  return *cp1251;
}

std::string JoinStored(const std::string& parent, const std::string& child) {
  return parent.empty() ? child : parent + '\\' + child;
}

class Collector {
 public:
  Collector(FileSystem& files, const fs::path& exclude, bool strict)
      : files_(files), exclude_(exclude), strict_(strict) {}

  void add(const fs::path& path, const std::string& storedName, bool namedByUser) {
    if (!exclude_.empty() && files_.sameFile(path, exclude_)) {
      result.notes.push_back(PathForTerminal(path) + ": the archive itself, not added");
      return;
    }
    if (IsPendingFileName(PathToUtf8(path.filename()))) {
      result.notes.push_back(PathForTerminal(path) +
                             ": a temporary file left by an earlier run, not added");
      return;
    }
    const PathKind kind = files_.kindOf(path);
    if (kind == PathKind::Missing) return problem(path, "no such file or directory");
    // The kind that counts is the one behind a link: a link to a FIFO must not be opened as a
    // file, a link to nothing has nothing to store.
    const PathKind target = kind == PathKind::SymbolicLink ? files_.kindAfterLinks(path) : kind;
    if (target == PathKind::Missing) return problem(path, "a symbolic link to nothing");
    // A linked directory met during a walk may lead back up the tree; only a path the user
    // named is followed.
    if (kind == PathKind::SymbolicLink && target == PathKind::Directory && !namedByUser) {
      result.notes.push_back(PathForTerminal(path) + ": a link to a directory, not followed");
      return;
    }
    const bool throughLink = kind == PathKind::SymbolicLink;
    if (target == PathKind::Directory) {
      addDirectory(path, storedName, throughLink);
    } else if (target == PathKind::File) {
      addFile(path, storedName, throughLink);
    } else {
      problem(path, "not a regular file (a FIFO, a device or a socket)");
    }
  }

  // A problem with one input: the whole run stops in strict mode, otherwise the input is left out
  // with a notice.
  void problem(const fs::path& path, const std::string& reason) {
    std::string text = PathForTerminal(path) + ": " + reason;
    if (strict_) throw ArchiveWriteError(text);
    result.skipped.push_back(std::move(text));
  }

  InputCollection result;

 private:
  std::optional<std::int64_t> timeOf(const fs::path& path) {
    std::int64_t seconds = 0;
    if (!files_.modificationTime(path, seconds)) {
      problem(path, "its modification time cannot be read");
      return std::nullopt;
    }
    return seconds;
  }

  void push(ArchiveItem item, const fs::path& path, bool throughLink, std::int64_t modified) {
    result.items.push_back(std::move(item));
    result.origins.push_back({path, throughLink, modified});
  }

  void addDirectory(const fs::path& path, const std::string& storedName, bool throughLink) {
    if (!storedName.empty()) {
      const std::optional<std::int64_t> modified = timeOf(path);
      if (!modified) return;
      ArchiveItem item;
      item.name = storedName;
      item.directory = true;
      item.stamp = SecondsToFat(*modified);
      item.attributes = kAttributeDirectory;
      push(std::move(item), path, throughLink, *modified);
    }
    const DirectoryListing listing = files_.listDirectory(path);
    if (!listing.ok) return problem(path, "the directory cannot be read");
    for (const fs::path& name : listing.names) {
      std::string component;
      try {
        component = ToStoredComponent(PathToUtf8(name));
      } catch (const ArchiveWriteError& error) {
        problem(path / name, error.what());
        continue;
      }
      add(path / name, JoinStored(storedName, component), false);
    }
  }

  void addFile(const fs::path& path, const std::string& storedName, bool throughLink) {
    if (storedName.empty()) return problem(path, "no name to store");
    const std::optional<std::int64_t> modified = timeOf(path);
    if (!modified) return;
    ArchiveItem item;
    item.name = storedName;
    item.stamp = SecondsToFat(*modified);
    item.attributes = kAttributeArchive | (files_.isWritable(path) ? 0 : kAttributeReadOnly);
    FileSystem* files = &files_;
    // Opened only when its turn comes and classified on the open file: what was a file when the
    // tree was walked may be something else by now. Read in parts from then on.
    item.open = [files, path] {
      std::error_code error;
      std::unique_ptr<InputFile> file = files->openInput(path, error);
      if (!file) throw ArchiveInputError(PathForTerminal(path) + ": " + error.message());
      if (file->size() > kMaxArchiveFileSize) {
        throw ArchiveInputError(PathForTerminal(path) + ": too big for an archive");
      }
      return FileSource(std::move(file), PathForTerminal(path));
    };
    push(std::move(item), path, throughLink, *modified);
  }

  FileSystem& files_;
  fs::path exclude_;
  bool strict_;
};

}  // namespace

std::string StoredNameFor(const fs::path& given) {
  std::string stored;
  bool leading = true;
  for (const fs::path& part : given.lexically_normal().relative_path()) {
    const std::string text = PathToUtf8(part);
    if (text.empty() || text == ".") continue;
    if (leading && text == "..") continue;
    leading = false;
    stored = JoinStored(stored, ToStoredComponent(text));
  }
  return stored;
}

InputCollection CollectArchiveItems(FileSystem& files, std::span<const fs::path> paths,
                                    const fs::path& base, const fs::path& exclude, bool strict) {
  Collector collector(files, exclude, strict);
  for (const fs::path& given : paths) {
    const fs::path path = base.empty() ? given : base / given;
    std::string stored;
    try {
      stored = StoredNameFor(given);
    } catch (const ArchiveWriteError& error) {
      collector.problem(path, error.what());
      continue;
    }
    collector.add(path, stored, true);
  }
  return std::move(collector.result);
}

}  // namespace vd
