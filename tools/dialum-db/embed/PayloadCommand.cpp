// dialum-db payload wrap|unwrap|info and dialum-db embed: the publisher's commands around the
// payload that carries a database inside the executable.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.h"
#include "archive/ArchiveFormat.h"
#include "cli/ExitStatus.h"
#include "embed/PayloadInfo.h"
#include "files/FileIo.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/Edition.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"
#include "platform/PathText.h"

namespace vd::dialumdb {
namespace {

// The loading sequence would only fail later, in front of a user, on anything else.
std::vector<std::uint8_t> ReadArchive(const std::string& path) {
  std::vector<std::uint8_t> archive = ReadWholeFile(PathFromUtf8(path));
  if (archive.size() < kArchiveSignature.size() ||
      !std::equal(kArchiveSignature.begin(), kArchiveSignature.end(), archive.begin())) {
    throw std::runtime_error(path + ": not a CTXf archive");
  }
  return archive;
}

// Runs a command's body and returns its status; a failure is printed with the command's name,
// and ends with kExitFatal.
template <typename Body>
int Reporting(const char* command, Body body) {
  try {
    return body();
  } catch (const std::exception& error) {
    std::cerr << "dialum-db " << command << ": " << error.what() << '\n';
    return cli::kExitFatal;
  }
}

// Without a size the program's own mark names it; a bare payload file is taken whole.
std::uint64_t ArchiveSizeOf(const PayloadArgs& args) {
  if (args.archiveSize) return *args.archiveSize;
  if (const auto marked = FindArchiveSizeMark(ReadWholeFile(PathFromUtf8(args.input)))) {
    return *marked;
  }
  std::error_code error;
  const std::uintmax_t fileSize = std::filesystem::file_size(PathFromUtf8(args.input), error);
  if (error) throw std::runtime_error(args.input + ": cannot be opened");
  return fileSize >= kPayloadTrailerSize ? fileSize - kPayloadTrailerSize : 0;
}

void Unwrap(const PayloadArgs& args) {
  const std::uint64_t archiveSize = ArchiveSizeOf(args);
  const std::vector<std::uint8_t> payload =
      ReadPayload(PathFromUtf8(args.input), static_cast<std::size_t>(archiveSize));
  WriteWholeFile(PathFromUtf8(args.output),
                 UnpadArchive(std::span(payload).first(payload.size() - kPayloadTrailerSize)));
}

}  // namespace

int RunPayloadWrap(const PayloadArgs& args) {
  return Reporting("payload wrap", [&] {
    WriteWholeFile(PathFromUtf8(args.output), ScramblePayload(ReadArchive(args.input)));
    return cli::kExitOk;
  });
}

int RunPayloadUnwrap(const PayloadArgs& args) {
  return Reporting("payload unwrap", [&] {
    Unwrap(args);
    return cli::kExitOk;
  });
}

int RunPayloadInfo(const PayloadArgs& args) {
  return Reporting("payload info", [&] { return PrintPayloadInfo(args.input, std::cout); });
}

int RunEmbed(const PayloadArgs& args) {
  return Reporting("embed", [&] {
    const std::vector<std::uint8_t> archive = ReadArchive(args.input);
    const EmbedResult result = EmbedPayload(PathFromUtf8(args.output), archive);
    std::cout << (result.outcome == EmbedOutcome::Replaced ? "Replaced" : "Appended")
              << " the payload in " << args.output << ": a " << archive.size() << "-byte archive";
    if (result.padding != 0) {
      std::cout << " padded to the program's " << result.archiveSize << " bytes";
    }
    std::cout << "; the program loads it\n";
    if (result.edition) {
      std::cout << "It names the directory: " << result.edition->town << ", edition "
                << result.edition->number << '\n';
    } else {
      std::cout << "The archive names no town and edition (" << kEditionFileName
                << "): the program keeps naming the ones it was built with\n";
    }
    return cli::kExitOk;
  });
}

}  // namespace vd::dialumdb
