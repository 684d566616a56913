#include "files/FileIo.h"

#include <memory>
#include <stdexcept>
#include <system_error>

#include "common/TerminalText.h"
#include "platform/FileSystem.h"
#include "platform/InterruptCleanup.h"
#include "platform/PathText.h"

namespace vd::dialumdb {
namespace {

[[noreturn]] void Fail(const char* action, const std::filesystem::path& path,
                       const std::error_code& error) {
  throw std::runtime_error(std::string("cannot ") + action + " " + PathForTerminal(path) + ": " +
                           error.message());
}

}  // namespace

// Opened as a regular file or not at all: a directory or a FIFO named in place of a table says so
// instead of failing somewhere inside the reading.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::unique_ptr<InputFile> in = LocalFileSystem().openInput(path, error);
  if (!in) Fail("read", path, error);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in->size()));
  if (in->readAt(0, bytes.data(), bytes.size()) != bytes.size()) {
    // The system's reason when it gave one; otherwise the file shrank while it was read.
    const std::error_code reason = in->lastError();
    if (reason) Fail("read", path, reason);
    throw std::runtime_error("cannot read " + PathForTerminal(path) +
                             ": it became shorter while it was read");
  }
  return bytes;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

FileImage ReadFileImage(const std::filesystem::path& path) {
  return FileImage(ReadWholeFile(path));
}

// Each file is made under a unique name of its own in its directory (nothing planted at a fixed
// name is written through) and takes its real name only when every file of the set was written
// out to the disk; one that fails leaves no temporary behind. The renames run with interrupts
// held back, so that a signal finds the set either old or new; a rename that fails part-way
// names the files already replaced.
void WriteFilesTogether(const std::vector<FileToWrite>& files) {
  FileSystem& local = LocalFileSystem();
  std::vector<std::unique_ptr<DirectoryHandle>> directories;
  std::vector<std::unique_ptr<PendingFile>> pending;
  FileStamp stamp;
  stamp.keepReplaced = true;
  for (const FileToWrite& file : files) {
    std::error_code error;
    directories.push_back(local.openDirectory(file.path.parent_path(), false, error));
    if (!directories.back()) Fail("write", file.path, error);
    pending.push_back(directories.back()->createFile(PathToUtf8(file.path.filename()), error));
    if (!pending.back()) Fail("create", file.path, error);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.contents.data());
    if (!pending.back()->write(bytes, file.contents.size()) || !pending.back()->prepare(stamp)) {
      Fail("write", file.path, pending.back()->lastError());
    }
  }
  const InterruptsDeferred held;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (pending[i]->commit(stamp)) continue;
    if (i == 0) Fail("write", files[i].path, pending[i]->lastError());
    std::string replaced;
    for (std::size_t done = 0; done < i; ++done) {
      replaced += (done == 0 ? "" : ", ") + PathForTerminal(files[done].path);
    }
    throw std::runtime_error("cannot replace " + PathForTerminal(files[i].path) + ": " +
                             pending[i]->lastError().message() +
                             "; already replaced by the new set: " + replaced +
                             "; the rest are the old ones: run the command again");
  }
}

void WriteWholeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  WriteFilesTogether({{path, std::string(bytes, bytes + size)}});
}

}  // namespace vd::dialumdb
