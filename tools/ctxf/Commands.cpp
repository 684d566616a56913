#include "Commands.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "archive/ArchiveInputs.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "common/Cp1251.h"
#include "common/FatalError.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

int ReportFailure(const std::exception& error) {
  std::cout.flush();
  std::cerr << "ctxf: " << error.what() << '\n';
  return kExitFatal;
}

std::string AttributeLetters(std::uint32_t attributes) {
  std::string letters = ".....";
  if (attributes & 0x10) letters[0] = 'D';
  if (attributes & 0x01) letters[1] = 'R';
  if (attributes & 0x02) letters[2] = 'H';
  if (attributes & 0x04) letters[3] = 'S';
  if (attributes & 0x20) letters[4] = 'A';
  return letters;
}

std::string FatText(std::uint16_t date, std::uint16_t time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + (date >> 9),
                (date >> 5) & 0x0Fu, date & 0x1Fu, time >> 11u, (time >> 5) & 0x3Fu,
                (time & 0x1Fu) * 2);
  return text;
}

}  // namespace

int ListArchive(const fs::path& archive) {
  try {
    ArchiveReader reader;
    reader.OpenArchive(archive);
    reader.ReadDirectory();
    std::printf("Archive %s: starts at %" PRIu64 ", method %u, %u entries\n",
                reader.archiveName().c_str(), reader.archiveStart(), reader.header().method,
                reader.header().entryCount);
    std::printf("%-19s %-5s %10s %10s %-8s %5s %-6s %s\n", "Date       Time", "Attr", "Size",
                "Packed", "CRC", "Group", "Kind", "Name");
    unsigned group = 0;
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
      const ArchiveEntry& e = reader.entries()[i];
      if (i == 0 || !e.continuesGroup()) ++group;
      const char* kind = e.isDirectory() ? "dir"
                         : e.size == 0   ? "empty"
                         : e.stored()    ? "stored"
                                         : "packed";
      std::printf("%s %-5s %10u %10u %08X %5u %-6s %s\n", FatText(e.fatDate, e.fatTime).c_str(),
                  AttributeLetters(e.attributes).c_str(), e.size, e.packedSize, e.crc, group, kind,
                  Cp1251ToUtf8(e.name).c_str());
    }
    return kExitOk;
  } catch (const std::exception& error) {
    return ReportFailure(error);
  }
}

int ExtractArchive(const ExtractRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  ReaderOptions options;
  options.output.progress = [](std::string_view text) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
  };
  options.output.problem = [](std::string_view line) {
    std::cout.flush();
    std::cerr << "ctxf: " << line << '\n';
  };
  try {
    ArchiveReader reader(std::move(options));
    reader.OpenArchive(request.archive);
    if (request.selection.empty()) reader.AddSelection("*");
    for (const std::string& pattern : request.selection) reader.AddSelection(pattern);
    reader.ReadDirectory();
    const ExtractionResult result =
        reader.ExtractSelected(request.destination, request.writeFiles, request.keepPaths);
    reader.CloseArchive();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("%.2f s\n", took.count());
    return result.crcFailures != 0 || result.refusedNames != 0 ? kExitIncomplete : kExitOk;
  } catch (const std::exception& error) {
    std::cout << '\n';
    return ReportFailure(error);
  }
}

// Written under a neighbouring name and moved into place at the end, so that a failed run leaves
// an existing archive of that name as it was.
int CreateArchive(const AddRequest& request) {
  const fs::path partial = fs::path(request.archive.string() + ".partial");
  try {
    FileSystem& files = LocalFileSystem();
    const InputCollection inputs =
        CollectArchiveItems(files, request.paths, request.base, request.archive);
    for (const std::string& note : inputs.skipped) std::cerr << "ctxf: skipped " << note << '\n';
    const std::uint8_t method = request.method
                                    ? *request.method
                                    : ChooseMethod(inputs.items, request.solid, request.effort);
    std::unique_ptr<OutputFile> out = files.createForWriting(partial);
    if (!out) throw ArchiveWriteError("Cannot create " + partial.string());
    try {
      WriteArchive(*out, inputs.items, {method, request.solid});
      if (!out->close()) throw ArchiveWriteError("Cannot write " + partial.string());
    } catch (...) {
      out.reset();
      files.remove(partial);
      throw;
    }
    std::error_code ec;
    fs::rename(partial, request.archive, ec);
    if (ec) {
      files.remove(partial);
      throw ArchiveWriteError("Cannot create " + request.archive.string() + ": " + ec.message());
    }
    std::printf("Added %zu entries to %s (method %u)\n", inputs.items.size(),
                request.archive.c_str(), unsigned{method});
    return kExitOk;
  } catch (const std::exception& error) {
    return ReportFailure(error);
  }
}

}  // namespace vd::ctxf
