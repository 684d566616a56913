#include "payload/PayloadEmbedding.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveShift.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

// Far beyond any build of the window; the program is read whole into memory.
constexpr std::uint64_t kMaxProgramSize = std::uint64_t{1} << 30;

[[noreturn]] void Fail(const std::string& what, const fs::path& file) {
  throw EmbedError(what + " " + PathToUtf8(file));
}

// Opened like every input (the kind decided on the open file, regular files only), so that a FIFO
// or a device named as the program is refused instead of hanging or filling memory.
std::vector<std::uint8_t> ReadProgram(const fs::path& file) {
  std::error_code error;
  const std::unique_ptr<InputFile> in = LocalFileSystem().openInput(file, error);
  if (!in) throw EmbedError("cannot open " + PathToUtf8(file) + ": " + error.message());
  if (in->size() > kMaxProgramSize) {
    throw EmbedError(PathToUtf8(file) + " has " + std::to_string(in->size()) +
                     " bytes, more than a program carrying a directory can have (" +
                     std::to_string(kMaxProgramSize) + ")");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in->size()));
  if (in->readAt(0, bytes.data(), bytes.size()) != bytes.size()) Fail("cannot read", file);
  return bytes;
}

// True when the last payloadSize bytes unscramble to an intact archive. A chance match of the
// four-byte checksum is one in four thousand million.
bool EndsWithIntactPayload(std::span<const std::uint8_t> program, std::size_t payloadSize) {
  if (program.size() < payloadSize) return false;
  std::vector<std::uint8_t> tail(program.end() - static_cast<std::ptrdiff_t>(payloadSize),
                                 program.end());
  try {
    UnscramblePayload(tail);
    return true;
  } catch (const PayloadError&) {
    return false;
  }
}

// The new program, made beside `target` under a name nobody can predict, and renamed into its
// place only once every byte is written. Replacing a program, it takes the old one's rights, owner
// and group, and never a setuid bit for an owner it could not keep; a new one may be run by whoever
// may read it.
void WriteProgram(const fs::path& target, std::span<const std::uint8_t> body,
                  std::span<const std::uint8_t> payload, bool replacing) {
  FileSystem& files = LocalFileSystem();
  std::error_code error;
  std::unique_ptr<DirectoryHandle> directory =
      files.openDirectory(target.parent_path(), false, error);
  std::unique_ptr<PendingFile> next;
  if (directory) next = directory->createFile(PathToUtf8(target.filename()), error);
  if (!next) Fail("cannot create a file beside", target);

  FileStamp stamp;
  stamp.keepReplaced = true;
  stamp.executable = !replacing;
  if (!next->write(body.data(), body.size()) || !next->write(payload.data(), payload.size()) ||
      !next->commit(stamp)) {
    Fail("cannot write", target);
  }
}

// The program as it is to be written: its own bytes without an old payload, and the new payload.
struct PreparedProgram {
  EmbedResult result;
  std::size_t bodySize = 0;
  std::vector<std::uint8_t> payload;
};

PreparedProgram PrepareProgram(const fs::path& executable, std::span<const std::uint8_t> program,
                               std::span<const std::uint8_t> archive, const char* leftAsItWas) {
  const std::optional<std::size_t> expected = FindArchiveSizeMark(program);
  if (!expected) {
    throw EmbedError(PathToUtf8(executable) +
                     " does not say what archive size it reads: it was not built to carry a "
                     "directory");
  }
  const std::optional<std::vector<std::uint8_t>> padded = PadArchive(archive, *expected);
  if (!padded) {
    throw EmbedError("the archive has " + std::to_string(archive.size()) + " bytes, but " +
                     PathToUtf8(executable) + " was built for an archive of at most " +
                     std::to_string(*expected) +
                     " bytes; build the program with this town instead (put its tables into "
                     "data/town and run make); " +
                     leftAsItWas);
  }

  PreparedProgram prepared;
  prepared.result.archiveSize = *expected;
  prepared.result.padding = *expected - archive.size();
  prepared.payload = ScramblePayload(*padded);
  prepared.bodySize = program.size();
  if (EndsWithIntactPayload(program, prepared.payload.size())) {
    prepared.bodySize = program.size() - prepared.payload.size();
    prepared.result.outcome = EmbedOutcome::Replaced;
  }

  // The program must load what it will carry before it is written: the payload is unscrambled
  // again and run through the application's own loading sequence.
  std::vector<std::uint8_t> check = prepared.payload;
  try {
    UnscramblePayload(check);
    prepared.result.edition = LoadDatabaseFromArchive(std::span(check).first(*expected))->edition;
  } catch (const std::exception& error) {
    throw EmbedError("the program would not load this archive (" + std::string(error.what()) +
                     "); " + leftAsItWas);
  }
  return prepared;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PadArchive(std::span<const std::uint8_t> archive,
                                                    std::size_t archiveSize) {
  if (archive.size() > archiveSize) return std::nullopt;
  const std::size_t padding = archiveSize - archive.size();
  std::optional<std::vector<std::uint8_t>> shifted =
      ShiftArchive(archive, static_cast<std::int64_t>(padding));
  if (!shifted) throw EmbedError("the archive's directory cannot be read");
  std::vector<std::uint8_t> padded(padding, 0);
  padded.insert(padded.end(), shifted->begin(), shifted->end());
  return padded;
}

std::vector<std::uint8_t> UnpadArchive(std::span<const std::uint8_t> archive) {
  const auto start = std::find_if(archive.begin(), archive.end(), [](auto b) { return b != 0; });
  const auto padding = static_cast<std::size_t>(start - archive.begin());
  if (padding != 0) {
    if (auto moved = ShiftArchive(archive.subspan(padding), -static_cast<std::int64_t>(padding))) {
      return std::move(*moved);
    }
  }
  return {archive.begin(), archive.end()};
}

EmbedResult EmbedPayload(const fs::path& executable, std::span<const std::uint8_t> archive) {
  const std::vector<std::uint8_t> program = ReadProgram(executable);
  const PreparedProgram prepared =
      PrepareProgram(executable, program, archive, "the program was left as it was");
  WriteProgram(executable, std::span(program).first(prepared.bodySize), prepared.payload, true);
  return prepared.result;
}

EmbedResult EmbedPayloadAs(const fs::path& executable, const fs::path& output,
                           std::span<const std::uint8_t> archive) {
  const std::vector<std::uint8_t> program = ReadProgram(executable);
  const PreparedProgram prepared =
      PrepareProgram(executable, program, archive, "nothing was written");
  WriteProgram(output, std::span(program).first(prepared.bodySize), prepared.payload, false);
  return prepared.result;
}

}  // namespace vd
