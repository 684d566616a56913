/*
 * Opens an archive file, finds where the archive starts inside it, checks its header, reads and
 * verifies its directory, and keeps the wildcard patterns that select entries. OpenArchive must
 * come first: FindArchiveStart sets archiveStart_, which ReadHeader and ReadDirectory both seek
 * from, and a successful open clears any entries and patterns already held. AddSelection should
 * therefore follow OpenArchive, and IsSelected and DeclaredSize only see entries after
 * ReadDirectory. Public operations run inside Guarded, which can remove the archive file when a
 * fatal error asks for it.
 */
#include "archive/ArchiveReader.h"

#include <algorithm>
#include <new>

#include "archive/ListFiles.h"
#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "common/FatalError.h"
#include "common/MatchPattern.h"
#include "common/TerminalText.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAlternativeSuffix = ".cxf";

// Only ASCII a–z in the name's last four bytes are raised to upper case before comparing with
// ".CXF", so "x.Cxf" matches while every other byte must be equal exactly.
bool EndsWithCxf(const std::string& name) {
  if (name.size() < kAlternativeSuffix.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - 4);
  return std::equal(tail.begin(), tail.end(), ".CXF", [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

}  // namespace

ArchiveReader::ArchiveReader() : ArchiveReader(ReaderOptions{}) {}

ArchiveReader::ArchiveReader(ReaderOptions options)
    : files_(options.files != nullptr ? *options.files : LocalFileSystem()),
      output_(std::move(options.output)),
      console_(options.console),
      deleteArchiveOnFatal_(options.deleteArchiveOnFatal),
      keepExisting_(options.keepExisting),
      outputLimit_(options.outputLimit) {}

ArchiveReader::~ArchiveReader() = default;

// Every public operation runs through here: a failed allocation becomes the format's own fatal
// error, and a failure that asks for it removes the archive first when the owner allowed that.
void ArchiveReader::Guarded(const std::function<void()>& operation) {
  // The inner try turns a failed allocation into FatalExit, so that failure also passes through
  // the outer handler and its archive removal.
  try {
    try {
      operation();
    } catch (const std::bad_alloc&) {
      FatalExit(FatalCode::MemoryAllocation);
    }
  } catch (const FatalError& error) {
    if (error.deleteArchive() && deleteArchiveOnFatal_ && !archiveName_.empty()) {
      // The stream is released before the file is removed, so this reader no longer holds the file
      // open.
      stream_.reset();
      files_.remove(archiveName_);
    }
    throw;
  }
}

ArchiveStream& ArchiveReader::Stream() {
  if (!stream_) FatalExit(FatalCode::IoError);
  return *stream_;
}

FatalError ArchiveReader::ShortRead(std::uint64_t wanted, bool deleteArchive, const char* file,
                                    unsigned line) {
  // The system's reason is used when the stream recorded one; otherwise the short read is put down
  // to the file ending early.
  const std::error_code& error = Stream().readError();
  const std::string reason =
      error ? error.message()
            : "the file ends at byte " + std::to_string(Stream().size()) +
                  ", before what the archive declares: it is cut off or damaged";
  return FatalError(FatalCode::IoError, deleteArchive, {}, {"read of archive data", wanted}, file,
                    line)
      .explain(PathForTerminal(archiveName_) + ": " + reason);
}

void ArchiveReader::OpenArchive(const fs::path& name) {
  Guarded([&] {
    stream_.reset();
    archiveName_.clear();
    const std::string given = PathToUtf8(name);
    // When the name already ends in ".cxf", alternative equals name and only one open is tried.
    const fs::path alternative = EndsWithCxf(given) ? name : PathFromUtf8(given + ".cxf");
    std::error_code error;
    std::unique_ptr<InputFile> file = files_.openInput(name, error);
    archiveName_ = name;
    // Example: "a" is missing. If "a.cxf" opens, it becomes the archive. If "a.cxf" exists but
    // cannot be opened, for instance for lack of permission, the failure names "a.cxf" with that
    // error. If both are missing, the failure names "a".
    if (!file && alternative != name) {
      std::error_code alternativeError;
      file = files_.openInput(alternative, alternativeError);
      archiveName_ = alternative;
      // The name as given is what the user meant, unless only the one with ".cxf" is there.
      if (!file && error == std::errc::no_such_file_or_directory &&
          alternativeError != std::errc::no_such_file_or_directory) {
        error = alternativeError;
      } else if (!file) {
        archiveName_ = name;
      }
    }
    if (!file) {
      FatalError failure(FatalCode::CannotOpenArchive);
      failure.explain(PathForTerminal(archiveName_) + ": " + error.message());
      // The name is cleared before throwing, so Guarded finds no archive to remove for a file that
      // was never opened.
      archiveName_.clear();
      throw failure;
    }
    const std::uint64_t length = file->size();
    // The file's size is checked against 22 bytes and 0x7F800000 bytes before anything is read.
    if (length < kMinArchiveFileSize || length > kMaxArchiveFileSize) {
      FatalExit(FatalCode::NotAnArchive);
    }
    stream_ = std::make_unique<ArchiveStream>(std::move(file));
    FindArchiveStart();
    ReadHeader();
    // Entries and patterns from an earlier archive are dropped only after the new header has
    // passed its checks.
    entries_.clear();
    selection_.clear();
  });
}

// The earliest signature within the first 555,000 bytes, with at least 22 of those bytes still
// behind its last byte.
void ArchiveReader::FindArchiveStart() {
  // window holds the last four bytes read, the newest in its low byte. It is tested before each
  // read, and only once four bytes have been consumed.
  ArchiveStream& stream = Stream();
  stream.seek(0);
  std::uint32_t remaining =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.size(), kSignatureSearchLimit));
  std::uint32_t window = 0;
  std::uint64_t consumed = 0;
  for (;;) {
    if (remaining == 0) FatalExit(FatalCode::NotAnArchive, {"signature search", consumed});
    if (consumed >= 4 && window == kArchiveSignatureWord) break;
    const std::optional<std::uint8_t> byte = stream.tryReadByte();
    // The stream ended before the size it reported, so the short read is an I/O failure and not a
    // missing signature.
    if (!byte) throw ShortRead(consumed + 1);
    --remaining;
    ++consumed;
    window = window << 8 | *byte;
  }
  // Example: in a 26-byte file that starts with the signature, the loop stops after 4 bytes with
  // remaining 22, which is just enough.
  if (remaining < kBytesNeededAfterSignature) {
    FatalExit(FatalCode::NotAnArchive, {"room for a header after the signature", consumed - 4});
  }
  archiveStart_ = consumed - 4;
}

void ArchiveReader::ReadHeader() {
  ArchiveStream& stream = Stream();
  std::array<std::uint8_t, kHeaderSize> bytes{};
  stream.seek(archiveStart_);
  if (stream.read(bytes.data(), bytes.size()) != bytes.size()) {
    throw ShortRead(archiveStart_ + bytes.size());
  }
  // The 18 header bytes are read again from archiveStart_, and the signature is checked once more
  // against them.
  if (!std::equal(kArchiveSignature.begin(), kArchiveSignature.end(), bytes.begin())) {
    FatalExit(FatalCode::NotAnArchive, {"signature", archiveStart_});
  }
  if (bytes[4] != kArchiveVersion)
    FatalExit(FatalCode::OtherVersion, {"version", archiveStart_ + 4});
  header_.version = bytes[4];
  std::copy(bytes.begin() + 5, bytes.begin() + 9, header_.reserved.begin());
  // The header is little-endian. directoryOffset counts from the end of the 18-byte header, not
  // from the start of the file.
  header_.entryCount = LoadLe32(&bytes[9]);
  header_.directoryOffset = LoadLe32(&bytes[13]);
  header_.method = bytes[17];
}

void ArchiveReader::AddSelection(std::string_view text) {
  Guarded([&] { AddSelectionText(text); });
}

void ArchiveReader::AddSelectionText(std::string_view text) {
  // Text that does not start with '@' is kept byte for byte as a pattern, even when it is empty.
  if (text.empty() || text.front() != '@') {
    selection_.emplace_back(text);
    return;
  }
  // A list is read by the same rules as the archiver's own lists; the patterns it holds are
  // matched as Windows-1251, like every stored name.
  try {
    const std::string given(text);
    ExpandListFiles(std::span(&given, 1), files_, [this](const std::string& pattern) {
      const std::optional<std::string> cp1251 = Utf8ToCp1251(pattern);
      if (!cp1251) {
        throw ListFileError("the pattern " + EscapeForTerminal(pattern) +
                            " cannot be written in Windows-1251");
      }
      selection_.push_back(*cp1251);
    });
  } catch (const ListFileError& error) {
    // A list that cannot be read or converted becomes an I/O error that asks for removal; the file
    // is removed only if deleteArchiveOnFatal_ allows it.
    throw FatalError(FatalCode::IoError, true).explain(error.what());
  }
}

void ArchiveReader::ReadDirectory() {
  Guarded([&] {
    ArchiveStream& stream = Stream();
    entries_.clear();
    // The directory is a 4-byte little-endian checksum, followed by entryCount entries, each 28
    // fixed bytes and then its name.
    stream.seek(archiveStart_ + kHeaderSize + header_.directoryOffset);
    std::array<std::uint8_t, 4> checksum{};
    if (stream.read(checksum.data(), checksum.size()) != checksum.size()) {
      throw ShortRead(stream.position() + checksum.size());
    }
    // The CRC runs over each entry's fixed bytes and its whole stored name, before any cut at a
    // zero byte, and not over the checksum itself.
    std::uint32_t crc = kCrc32Start;
    for (std::uint32_t i = 0; i < header_.entryCount; ++i) {
      std::array<std::uint8_t, kEntryFixedSize> fixed{};
      if (stream.read(fixed.data(), fixed.size()) != fixed.size()) {
        throw ShortRead(stream.position() + fixed.size());
      }
      if (fixed[0] != kEntryMarker) {
        // The position reported is where this entry's 28 bytes start.
        FatalExit(FatalCode::HeaderDamage, {"entry marker", stream.position() - fixed.size()});
      }
      ArchiveEntry entry;
      const std::uint16_t nameLength = DecodeEntryFixed(fixed.data(), entry);
      crc = Crc32Update(crc, fixed.data(), fixed.size());
      entry.name.resize(nameLength);
      auto* nameBytes = reinterpret_cast<std::uint8_t*>(entry.name.data());
      if (stream.read(nameBytes, nameLength) != nameLength) {
        throw ShortRead(stream.position() + nameLength);
      }
      crc = Crc32Update(crc, nameBytes, nameLength);
      // Names are zero-terminated strings from here on: a stored zero byte ends the name.
      entry.name.resize(entry.name.find('\0') == std::string::npos ? entry.name.size()
                                                                   : entry.name.find('\0'));
      entries_.push_back(std::move(entry));
    }
    // The checksum is compared only after every entry has been read. With zero entries it must be
    // the CRC of no bytes.
    if (Crc32Finish(crc) != LoadLe32(checksum.data())) {
      FatalExit(FatalCode::HeaderDamage,
                {"directory checksum", archiveStart_ + kHeaderSize + header_.directoryOffset});
    }
  });
}

bool ArchiveReader::IsSelected(const ArchiveEntry& entry) const {
  // With no patterns added, any_of is false, so no entry is selected.
  return std::any_of(selection_.begin(), selection_.end(),
                     [&](const std::string& pattern) { return MatchPattern(entry.name, pattern); });
}

std::uint64_t ArchiveReader::DeclaredSize() const {
  std::uint64_t total = 0;
  for (const ArchiveEntry& entry : entries_) {
    // Directory entries never count toward the total. The sum is 64-bit, so many 32-bit sizes
    // cannot overflow it.
    if (!entry.isDirectory() && IsSelected(entry)) total += entry.size;
  }
  return total;
}

std::vector<std::string> ArchiveReader::selection() const {
  return {selection_.rbegin(), selection_.rend()};
}

void ArchiveReader::CloseArchive() {
  // archiveName_, archiveStart_ and header_ keep their values after closing; only the stream, the
  // entries and the patterns are dropped.
  selection_.clear();
  entries_.clear();
  stream_.reset();
}

}  // namespace vd
