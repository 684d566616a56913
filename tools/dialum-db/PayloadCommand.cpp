/*
 * Adds the payload and embed subcommands, which turn a CTXf archive into the scrambled form an
 * executable carries and back, or place it inside an executable. Each subcommand's options fill a
 * PayloadArgs that its callback shares through a shared_ptr. Every callback runs its work through
 * Reporting, so any std::exception is printed under the command's name and ends the run with exit
 * status 1. Archives read from disk must begin with the archive signature before anything else is
 * done with them.
 */
#include "PayloadCommand.h"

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

#include "FileIo.h"
#include "archive/ArchiveFormat.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"

namespace vd::dialumdb {
namespace {

// The loading sequence would only fail later, in front of a user, on anything else.
std::vector<std::uint8_t> ReadArchive(const std::string& path) {
  // The signature must be a prefix of the file; the size test runs first so std::equal never reads
  // past the end of a short file.
  std::vector<std::uint8_t> archive = ReadWholeFile(path);
  if (archive.size() < kArchiveSignature.size() ||
      !std::equal(kArchiveSignature.begin(), kArchiveSignature.end(), archive.begin())) {
    throw std::runtime_error(path + ": not a CTXf archive");
  }
  return archive;
}

// Runs a command's body; a failure is printed and becomes exit status 1.
template <typename Body>
void Reporting(const char* command, Body body) {
  try {
    body();
  } catch (const std::exception& error) {
    std::cerr << "dialum-db " << command << ": " << error.what() << '\n';
    // CLI11 turns this into the program's exit status, and the message has already been printed.
    throw CLI::RuntimeError(1);
  }
}

struct PayloadArgs {
  std::string input;
  std::string output;
  std::optional<std::uint64_t> archiveSize;
};

void Unwrap(const PayloadArgs& args) {
  std::error_code error;
  // The error_code overload reports a missing or unreadable input here instead of throwing
  // filesystem_error.
  const std::uintmax_t fileSize = std::filesystem::file_size(args.input, error);
  if (error) throw std::runtime_error(args.input + ": cannot be opened");
  // Without a size the whole file is taken as the payload.
  const std::uint64_t archiveSize =
      args.archiveSize ? *args.archiveSize
                       : (fileSize >= kPayloadTrailerSize ? fileSize - kPayloadTrailerSize : 0);
  // For example, with no --archive-size a 1000-byte input gives an archive length of 1000 minus
  // kPayloadTrailerSize, and an input shorter than the trailer gives 0.
  const std::vector<std::uint8_t> payload =
      ReadPayload(args.input, static_cast<std::size_t>(archiveSize));
  // Only the archive is written; the trailer's bytes at the end of the payload are left out.
  WriteWholeFile(args.output, payload.data(), payload.size() - kPayloadTrailerSize);
}

}  // namespace

void AddPayloadCommand(CLI::App& app) {
  CLI::App* payload = app.add_subcommand(
      "payload", "Turn a CTXf archive into the payload an executable carries, or back");
  payload->require_subcommand(1);
  // One PayloadArgs serves both wrap and unwrap, and require_subcommand(1) means only one of them
  // fills and runs it on each call.
  auto args = std::make_shared<PayloadArgs>();

  CLI::App* wrap = payload->add_subcommand(
      "wrap", "Write the payload of ARCHIVE (scrambled, with its checksum trailer) to OUT");
  wrap->add_option("ARCHIVE", args->input, "CTXf archive")->required();
  wrap->add_option("OUT", args->output, "payload file to write")->required();
  wrap->callback([args] {
    Reporting("payload wrap",
              [&] { WriteWholeFile(args->output, ScramblePayload(ReadArchive(args->input))); });
  });

  CLI::App* unwrap = payload->add_subcommand(
      "unwrap", "Check the payload at the end of IN and write the archive it carries to OUT");
  unwrap->add_option("IN", args->input, "payload file, or an executable that carries one")
      ->required();
  unwrap->add_option("OUT", args->output, "archive file to write")->required();
  unwrap->add_option("--archive-size", args->archiveSize,
                     "length of the carried archive (default: the size of IN minus 4)");
  unwrap->callback([args] { Reporting("payload unwrap", [&] { Unwrap(*args); }); });
}

void AddEmbedCommand(CLI::App& app) {
  auto args = std::make_shared<PayloadArgs>();
  CLI::App* embed = app.add_subcommand(
      "embed",
      "Append the payload of ARCHIVE to EXECUTABLE, replacing one of the same size. The "
      "executable must be built for an archive of exactly this size, and must not be stripped "
      "or signed afterwards: the payload has to stay its last bytes");
  embed->add_option("EXECUTABLE", args->output, "program that is to carry the database")
      ->required();
  embed->add_option("ARCHIVE", args->input, "CTXf archive of the database")->required();
  embed->callback([args] {
    Reporting("embed", [&] {
      const std::vector<std::uint8_t> archive = ReadArchive(args->input);
      // Both outcomes count as success: whether an existing payload was replaced changes only the
      // printed message.
      const EmbedOutcome outcome = EmbedPayload(args->output, archive);
      std::cout << (outcome == EmbedOutcome::Replaced ? "Replaced" : "Appended")
                << " the payload of a " << archive.size() << "-byte archive in " << args->output
                << '\n';
    });
  });
}

}  // namespace vd::dialumdb
