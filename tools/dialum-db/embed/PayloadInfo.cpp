/*
 * Reads the whole program, finds the archive size mark built into it, then loads the database the
 * way the application does, so a damaged payload is reported rather than thrown. Only after that
 * load succeeds are the payload bytes read again, cut to the archive size and unpadded. The result
 * is listed entry by entry through the archive reader. The result is 1 when the mark is missing or
 * the load fails, and 0 once the entries are printed; read errors and failures after the load
 * check leave as exceptions.
 */
#include "embed/PayloadInfo.h"

#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "archive/ArchiveReader.h"
#include "common/Cp1251.h"
#include "files/FileIo.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"
#include "payload/PrivateTempDirectory.h"
#include "platform/PathText.h"

namespace vd::dialumdb {
namespace fs = std::filesystem;

namespace {

// Opened like every input: a FIFO or a device named in place of a program is refused at once
// instead of hanging or filling memory.
std::vector<std::uint8_t> ReadProgram(const std::string& path) {
  return ReadWholeFile(PathFromUtf8(path));
}

void PrintEntries(std::span<const std::uint8_t> archive, std::ostream& out) {
  // The archive reader opens archives by path rather than from memory, so the unpadded bytes are
  // written to a file in a private temporary directory first.
  const PrivateTempDirectory temp(PrivateTempDirectory::SystemTempParent(), "dialum-db");
  const fs::path file = temp.path() / "payload.cxf";
  WriteWholeFile(file, archive.data(), archive.size());
  ArchiveReader reader;
  reader.OpenArchive(file);
  reader.ReadDirectory();
  out << "entries: " << reader.entries().size() << ", method "
      << static_cast<unsigned>(reader.header().method) << '\n';
  for (const ArchiveEntry& entry : reader.entries()) {
    char size[32];
    // Width 10 right-aligns the sizes into one column; PRIu32 matches the 32-bit size field on
    // every platform.
    std::snprintf(size, sizeof size, "%10" PRIu32, entry.size);
    out << "  " << size << "  " << Cp1251ToUtf8(entry.name) << '\n';
  }
}

}  // namespace

int PrintPayloadInfo(const std::string& program, std::ostream& out) {
  const std::vector<std::uint8_t> bytes = ReadProgram(program);
  out << "program: " << program << " (" << bytes.size() << " bytes)\n";
  // Without a mark there is no size to read the payload by, so nothing further is attempted.
  const std::optional<std::size_t> archiveSize = FindArchiveSizeMark(bytes);
  if (!archiveSize) {
    out << "archive size: not named; the program was not built to carry a directory\n";
    return 1;
  }
  out << "archive size: " << *archiveSize << " bytes (any archive up to this size can be "
      << "embedded; the payload is its last " << PayloadSizeFor(*archiveSize) << " bytes)\n"
      << "  the build reserves the larger of 1 MiB and twice the archive it ships, so that later, "
         "larger editions fit without a rebuild\n";
  std::optional<Edition> edition;
  try {
    // Only this load is guarded: it reports a missing or damaged payload as status 1, and the
    // reads after it rely on it having succeeded.
    edition = LoadDatabase(PathFromUtf8(program), *archiveSize)->edition;
  } catch (const std::exception& error) {
    out << "payload: missing or damaged (" << error.what() << ")\n";
    return 1;
  }
  std::vector<std::uint8_t> payload = ReadPayload(PathFromUtf8(program), *archiveSize);
  // Keeps the first archiveSize bytes and drops what the payload holds past them, so the unpadding
  // sees only the padded archive.
  payload.resize(*archiveSize);
  const std::vector<std::uint8_t> archive = UnpadArchive(payload);
  out << "payload: present and sound; the application loads it\n"
      << "archive: " << archive.size() << " bytes after " << payload.size() - archive.size()
      << " bytes of padding\n";
  if (edition) {
    out << "edition: " << edition->town << ", " << edition->number << '\n';
  } else {
    out << "edition: not named in the archive; the program names the one it was built with\n";
  }
  PrintEntries(archive, out);
  return 0;
}

}  // namespace vd::dialumdb
