#include "archive/ArchiveInputs.h"

#include "archive/ArchiveFormat.h"
#include "common/Cp1251.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

std::string ToStoredComponent(const std::string& utf8) {
  // A backslash inside one name would read back as a directory boundary.
  if (utf8.find('\\') != std::string::npos) {
    throw ArchiveWriteError("A backslash in a name cannot be stored: " + utf8);
  }
  std::optional<std::string> cp1251 = Utf8ToCp1251(utf8);
  if (!cp1251) throw ArchiveWriteError("Name not representable in Windows-1251: " + utf8);
  return *cp1251;
}

std::string JoinStored(const std::string& parent, const std::string& child) {
  return parent.empty() ? child : parent + '\\' + child;
}

class Collector {
 public:
  Collector(FileSystem& files, const fs::path& exclude) : files_(files), exclude_(exclude) {}

  void add(const fs::path& path, const std::string& storedName, bool namedByUser) {
    if (!exclude_.empty() && files_.sameFile(path, exclude_)) {
      result.skipped.push_back(path.string() + ": the archive itself, not added");
      return;
    }
    const PathKind kind = files_.kindOf(path);
    if (kind == PathKind::Missing) throw ArchiveWriteError("No such file: " + path.string());
    const bool directory = files_.isDirectory(path);
    // A linked directory met during a walk may lead back up the tree; only a path the user
    // named is followed.
    if (kind == PathKind::SymbolicLink && directory && !namedByUser) {
      result.skipped.push_back(path.string() + ": a link to a directory, not followed");
      return;
    }
    if (directory) {
      addDirectory(path, storedName);
    } else if (kind == PathKind::File || kind == PathKind::SymbolicLink) {
      addFile(path, storedName);
    } else {
      result.skipped.push_back(path.string() + ": not a regular file");
    }
  }

  InputCollection result;

 private:
  FatStamp stampOf(const fs::path& path) {
    std::int64_t seconds = 0;
    if (!files_.modificationTime(path, seconds)) {
      throw ArchiveWriteError("Cannot read the time of " + path.string());
    }
    return SecondsToFat(seconds);
  }

  void addDirectory(const fs::path& path, const std::string& storedName) {
    if (!storedName.empty()) {
      ArchiveItem item;
      item.name = storedName;
      item.directory = true;
      item.stamp = stampOf(path);
      item.attributes = kAttributeDirectory;
      result.items.push_back(std::move(item));
    }
    const DirectoryListing listing = files_.listDirectory(path);
    if (!listing.ok) throw ArchiveWriteError("Cannot read the directory " + path.string());
    for (const fs::path& name : listing.names) {
      add(path / name, JoinStored(storedName, ToStoredComponent(name.string())), false);
    }
  }

  void addFile(const fs::path& path, const std::string& storedName) {
    if (storedName.empty()) throw ArchiveWriteError("No name to store for " + path.string());
    ArchiveItem item;
    item.name = storedName;
    item.stamp = stampOf(path);
    item.attributes = kAttributeArchive | (files_.isWritable(path) ? 0 : kAttributeReadOnly);
    FileSystem* files = &files_;
    item.open = [files, path] {
      std::unique_ptr<InputFile> file = files->openForReading(path);
      if (!file) throw ArchiveWriteError("Cannot open " + path.string());
      if (file->size() > kMaxArchiveFileSize) {
        throw ArchiveWriteError("File too big for an archive: " + path.string());
      }
      return FileSource(std::move(file), path.string());
    };
    result.items.push_back(std::move(item));
  }

  FileSystem& files_;
  fs::path exclude_;
};

}  // namespace

std::string StoredNameFor(const fs::path& given) {
  std::string stored;
  bool leading = true;
  for (const fs::path& part : given.lexically_normal().relative_path()) {
    const std::string text = part.string();
    if (text.empty() || text == ".") continue;
    if (leading && text == "..") continue;
    leading = false;
    stored = JoinStored(stored, ToStoredComponent(text));
  }
  return stored;
}

InputCollection CollectArchiveItems(FileSystem& files, std::span<const fs::path> paths,
                                    const fs::path& base, const fs::path& exclude) {
  Collector collector(files, exclude);
  for (const fs::path& given : paths) {
    collector.add(base.empty() ? given : base / given, StoredNameFor(given), true);
  }
  return std::move(collector.result);
}

}  // namespace vd
