#include "embed/PayloadCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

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

struct PayloadArgs {
  std::string input;
  std::string output;
  std::optional<std::uint64_t> archiveSize;
};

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

void AddPayloadCommand(CLI::App& app, cli::ToolCommands& commands) {
  CLI::App* payload = app.add_subcommand(
      "payload",
      "wrap, unwrap, info: turn a CTXf archive into the payload a program carries, or back, "
      "and tell what a program carries");
  payload->require_subcommand(1);
  auto args = std::make_shared<PayloadArgs>();

  CLI::App* wrap = payload->add_subcommand(
      "wrap", "Write the payload of ARCHIVE (scrambled, with its checksum trailer) to OUT");
  wrap->add_option("ARCHIVE", args->input, "CTXf archive")->required();
  wrap->add_option("OUT", args->output, "payload file to write")->required();
  commands.onRun(wrap, [args] {
    return Reporting("payload wrap", [&] {
      WriteWholeFile(PathFromUtf8(args->output), ScramblePayload(ReadArchive(args->input)));
      return cli::kExitOk;
    });
  });

  CLI::App* unwrap = payload->add_subcommand(
      "unwrap", "Check the payload at the end of IN and write the archive it carries to OUT");
  unwrap->add_option("IN", args->input, "payload file, or an executable that carries one")
      ->required();
  unwrap->add_option("OUT", args->output, "archive file to write")->required();
  unwrap->add_option("--archive-size", args->archiveSize,
                     "length of the carried archive (default: the size the program was built "
                     "for, or for a bare payload file its size minus 4)");
  commands.onRun(unwrap, [args] {
    return Reporting("payload unwrap", [&] {
      Unwrap(*args);
      return cli::kExitOk;
    });
  });

  CLI::App* info = payload->add_subcommand(
      "info",
      "Tell the archive size PROGRAM was built for, whether it carries a sound payload (loaded "
      "as the application loads it) and the entries inside; status 1 when it does not");
  info->add_option("PROGRAM", args->input, "the program")->required();
  commands.onRun(info, [args] {
    return Reporting("payload info", [&] { return PrintPayloadInfo(args->input, std::cout); });
  });
}

void AddEmbedCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto args = std::make_shared<PayloadArgs>();
  CLI::App* embed = app.add_subcommand(
      "embed",
      "Put the payload of ARCHIVE at the end of EXECUTABLE, replacing the one it carries. Any "
      "archive up to the size the program was built for fits (a smaller one is padded in "
      "front); a larger one is refused and the program left as it was. The new program must "
      "load the archive before it replaces the old one. Do not strip or sign the program "
      "afterwards: the payload has to stay its last bytes");
  embed->add_option("EXECUTABLE", args->output, "program that is to carry the database")
      ->required();
  embed->add_option("ARCHIVE", args->input, "CTXf archive of the database")->required();
  commands.onRun(embed, [args] {
    return Reporting("embed", [&] {
      const std::vector<std::uint8_t> archive = ReadArchive(args->input);
      const EmbedResult result = EmbedPayload(PathFromUtf8(args->output), archive);
      std::cout << (result.outcome == EmbedOutcome::Replaced ? "Replaced" : "Appended")
                << " the payload in " << args->output << ": a " << archive.size()
                << "-byte archive";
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
  });
}

}  // namespace vd::dialumdb
