#include "archive/ArchiveReader.h"

#include <algorithm>
#include <new>

#include "common/Crc32.h"
#include "common/FatalError.h"
#include "common/MatchPattern.h"
#include "common/TerminalText.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAlternativeSuffix = ".cxf";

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
  try {
    try {
      operation();
    } catch (const std::bad_alloc&) {
      FatalExit(FatalCode::MemoryAllocation);
    }
  } catch (const FatalError& error) {
    if (error.deleteArchive() && deleteArchiveOnFatal_ && !archiveName_.empty()) {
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

void ArchiveReader::OpenArchive(const fs::path& name) {
  Guarded([&] {
    stream_.reset();
    archiveName_.clear();
    const std::string given = PathToUtf8(name);
    const fs::path alternative = EndsWithCxf(given) ? name : PathFromUtf8(given + ".cxf");
    std::unique_ptr<InputFile> file = files_.openForReading(name);
    archiveName_ = name;
    if (!file) {
      file = files_.openForReading(alternative);
      archiveName_ = alternative;
    }
    if (!file) {
      archiveName_.clear();
      FatalExit(FatalCode::CannotOpenArchive);
    }
    const std::uint64_t length = file->size();
    if (length < kMinArchiveFileSize || length > kMaxArchiveFileSize) {
      FatalExit(FatalCode::NotAnArchive);
    }
    stream_ = std::make_unique<ArchiveStream>(std::move(file));
    FindArchiveStart();
    ReadHeader();
    entries_.clear();
    selection_.clear();
  });
}

// The earliest signature within the first 555,000 bytes, with at least 22 of those bytes still
// behind its last byte.
void ArchiveReader::FindArchiveStart() {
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
    if (!byte) FatalExit(FatalCode::IoError);
    --remaining;
    ++consumed;
    window = window << 8 | *byte;
  }
  if (remaining < kBytesNeededAfterSignature) {
    FatalExit(FatalCode::NotAnArchive, {"room for a header after the signature", consumed - 4});
  }
  archiveStart_ = consumed - 4;
}

void ArchiveReader::ReadHeader() {
  ArchiveStream& stream = Stream();
  std::array<std::uint8_t, kHeaderSize> bytes{};
  stream.seek(archiveStart_);
  if (stream.read(bytes.data(), bytes.size()) != bytes.size()) FatalExit(FatalCode::IoError);
  if (!std::equal(kArchiveSignature.begin(), kArchiveSignature.end(), bytes.begin())) {
    FatalExit(FatalCode::NotAnArchive, {"signature", archiveStart_});
  }
  if (bytes[4] != kArchiveVersion)
    FatalExit(FatalCode::OtherVersion, {"version", archiveStart_ + 4});
  header_.version = bytes[4];
  std::copy(bytes.begin() + 5, bytes.begin() + 9, header_.reserved.begin());
  header_.entryCount = LoadLe32(&bytes[9]);
  header_.directoryOffset = LoadLe32(&bytes[13]);
  header_.method = bytes[17];
}

void ArchiveReader::AddSelection(std::string_view text) {
  Guarded([&] { AddSelectionText(text); });
}

void ArchiveReader::AddSelectionText(std::string_view text) {
  if (!text.empty() && text.front() == '@') {
    ReadListFile(PathFromUtf8(text.substr(1)));
    return;
  }
  selection_.emplace_back(text);
}

// A list that names itself, directly or through others, is refused (a list file is opened
// unshared, so a second open of one still being read fails) rather than recursing until the
// stack runs out.
void ArchiveReader::ReadListFile(const fs::path& name) {
  const std::string shown = EscapeForTerminal(PathToUtf8(name));
  for (const fs::path& open : openLists_) {
    if (files_.sameFile(open, name)) {
      throw FatalError(FatalCode::IoError, true, shown + ": the list names itself");
    }
  }
  std::error_code error;
  std::unique_ptr<InputFile> file = files_.openInput(name, error);
  if (!file) throw FatalError(FatalCode::IoError, true, shown + ": " + error.message());
  openLists_.push_back(name);
  struct Pop {
    std::vector<fs::path>& lists;
    ~Pop() { lists.pop_back(); }
  } pop{openLists_};

  std::vector<std::uint8_t> chunk(kCopyChunkSize);
  std::string line;
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t got = file->readAt(offset, chunk.data(), chunk.size());
    offset += got;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = static_cast<char>(chunk[i]);
      if (c != '\r' && c != '\n') {
        line.push_back(c);
      } else if (!line.empty()) {
        AddSelectionText(line);
        line.clear();
      }
    }
    if (got == 0) break;
  }
  if (offset != file->size()) {
    throw FatalError(FatalCode::IoError, true, shown + ": cannot be read whole");
  }
  if (!line.empty()) AddSelectionText(line);
}

void ArchiveReader::ReadDirectory() {
  Guarded([&] {
    ArchiveStream& stream = Stream();
    entries_.clear();
    stream.seek(archiveStart_ + kHeaderSize + header_.directoryOffset);
    std::array<std::uint8_t, 4> checksum{};
    if (stream.read(checksum.data(), checksum.size()) != checksum.size()) {
      FatalExit(FatalCode::IoError);
    }
    std::uint32_t crc = kCrc32Start;
    for (std::uint32_t i = 0; i < header_.entryCount; ++i) {
      std::array<std::uint8_t, kEntryFixedSize> fixed{};
      if (stream.read(fixed.data(), fixed.size()) != fixed.size()) FatalExit(FatalCode::IoError);
      if (fixed[0] != kEntryMarker) {
        FatalExit(FatalCode::HeaderDamage, {"entry marker", stream.position() - fixed.size()});
      }
      ArchiveEntry entry;
      const std::uint16_t nameLength = DecodeEntryFixed(fixed.data(), entry);
      crc = Crc32Update(crc, fixed.data(), fixed.size());
      entry.name.resize(nameLength);
      auto* nameBytes = reinterpret_cast<std::uint8_t*>(entry.name.data());
      if (stream.read(nameBytes, nameLength) != nameLength) FatalExit(FatalCode::IoError);
      crc = Crc32Update(crc, nameBytes, nameLength);
      // Names are zero-terminated strings from here on: a stored zero byte ends the name.
      entry.name.resize(entry.name.find('\0') == std::string::npos ? entry.name.size()
                                                                   : entry.name.find('\0'));
      entries_.push_back(std::move(entry));
    }
    if (Crc32Finish(crc) != LoadLe32(checksum.data())) {
      FatalExit(FatalCode::HeaderDamage,
                {"directory checksum", archiveStart_ + kHeaderSize + header_.directoryOffset});
    }
  });
}

bool ArchiveReader::IsSelected(const ArchiveEntry& entry) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [&](const std::string& pattern) { return MatchPattern(entry.name, pattern); });
}

std::uint64_t ArchiveReader::DeclaredSize() const {
  std::uint64_t total = 0;
  for (const ArchiveEntry& entry : entries_) {
    if (!entry.isDirectory() && IsSelected(entry)) total += entry.size;
  }
  return total;
}

OutputLimitError::OutputLimitError(std::uint64_t declared, std::uint64_t limit,
                                   const std::string& where, const std::string& outcome)
    : UserFacingError("The selected entries declare " + std::to_string(declared) +
                          " bytes, more than the " + std::to_string(limit) + " bytes " + where +
                          "; " + outcome,
                      MessageStyle{"Error", MessageIcon::Error, false}),
      declared_(declared),
      limit_(limit) {}

std::vector<std::string> ArchiveReader::selection() const {
  return {selection_.rbegin(), selection_.rend()};
}

void ArchiveReader::CloseArchive() {
  selection_.clear();
  entries_.clear();
  stream_.reset();
}

}  // namespace vd
