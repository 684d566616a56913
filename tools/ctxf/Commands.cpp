#include "Commands.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "CountingFiles.h"
#include "InputSurvey.h"
#include "ProgressMeter.h"
#include "archive/ArchiveInputs.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "cli/ExitStatus.h"
#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "platform/PathText.h"

namespace vd::ctxf {
namespace fs = std::filesystem;
using cli::kExitOk;
using cli::kExitWarnings;

namespace {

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

// The name shows from the moment a file is read; its bytes count as they are packed.
void WatchContents(std::vector<ArchiveItem>& items, ProgressMeter& meter) {
  for (ArchiveItem& item : items) {
    const std::string name = EscapeForTerminal(Cp1251ToUtf8(item.name));
    if (item.open) {
      item.open = [fetch = std::move(item.open), &meter, name] {
        meter.entry(name);
        return fetch();
      };
    } else if (item.content) {
      item.content = [fetch = std::move(item.content), &meter, name] {
        meter.entry(name);
        return fetch();
      };
    }
  }
}

}  // namespace

int ListArchive(const fs::path& archive) {
  ArchiveReader reader;
  reader.OpenArchive(archive);
  reader.ReadDirectory();
  reader.AddSelection("*");
  // The figures are laid out by printf's rules; names go to the stream whole, which on a
  // console is the only way their letters arrive as such.
  char line[160];
  std::snprintf(line, sizeof line,
                ": starts at %" PRIu64 ", method %u, %u entries, %" PRIu64 " bytes declared\n",
                reader.archiveStart(), reader.header().method, reader.header().entryCount,
                reader.DeclaredSize());
  std::cout << "Archive " << PathForTerminal(reader.archiveName()) << line;
  std::snprintf(line, sizeof line, "%-19s %-5s %10s %10s %-8s %5s %-6s %s\n", "Date       Time",
                "Attr", "Size", "Packed", "CRC", "Group", "Kind", "Name");
  std::cout << line;
  unsigned group = 0;
  for (std::size_t i = 0; i < reader.entries().size(); ++i) {
    const ArchiveEntry& e = reader.entries()[i];
    if (i == 0 || !e.continuesGroup()) ++group;
    const char* kind = e.isDirectory() ? "dir"
                       : e.size == 0   ? "empty"
                       : e.stored()    ? "stored"
                                       : "packed";
    std::snprintf(line, sizeof line, "%s %-5s %10u %10u %08X %5u %-6s ",
                  FatText(e.fatDate, e.fatTime).c_str(), AttributeLetters(e.attributes).c_str(),
                  e.size, e.packedSize, e.crc, group, kind);
    std::cout << line << EscapeForTerminal(Cp1251ToUtf8(e.name)) << '\n';
  }
  return kExitOk;
}

namespace {

// The packed bytes of every group that holds a selected entry: what the run will read. Every
// member of a solid group names the whole group's packed size, which is read once.
std::uint64_t SelectedBytes(const ArchiveReader& reader) {
  const auto entries = reader.entries();
  std::uint64_t total = 0;
  for (std::size_t first = 0; first < entries.size();) {
    std::size_t end = first + 1;
    while (end < entries.size() && entries[end].continuesGroup()) ++end;
    const auto group = entries.subspan(first, end - first);
    if (std::any_of(group.begin(), group.end(),
                    [&](const ArchiveEntry& e) { return reader.IsSelected(e); })) {
      total += group.front().packedSize;
    }
    first = end;
  }
  return total;
}

std::vector<std::string> StoredNames(const ArchiveReader& reader) {
  std::vector<std::string> names;
  for (const ArchiveEntry& e : reader.entries()) names.push_back(e.name);
  return names;
}

}  // namespace

int ExtractArchive(const ExtractRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  ProgressMeter meter = ProgressMeter::ForStandardError(request.quiet);
  CountingFiles files([&meter](std::uint64_t bytes) { meter.advance(bytes); });
  ReaderOptions options;
  options.files = &files;
  options.output.progress = [&meter, quiet = request.quiet](std::string_view text) {
    // The summary starts a new line: the meter is done with the entry line before it, so that
    // its last drawing cannot land in the middle of the summary.
    if (text.starts_with('\n')) meter.finish();
    if (!quiet) {
      std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
      std::cout.flush();
    }
  };
  options.output.entryStarted = [&meter](std::string_view name) { meter.entry(name); };
  options.output.problem = [&meter](std::string_view line) {
    std::cout.flush();
    meter.clear();
    std::cerr << "ctxf: " << line << '\n';
  };
  options.keepExisting = request.keepExisting;
  options.outputLimit = request.outputLimit;
  options.output.crcFailed = [&meter](std::string_view name) {
    std::cout.flush();
    meter.clear();
    std::cerr << "ctxf: CRC error: " << EscapeForTerminal(Cp1251ToUtf8(name)) << '\n';
  };
  try {
    ArchiveReader reader(std::move(options));
    reader.OpenArchive(request.archive);
    if (request.selection.empty()) reader.AddSelection("*");
    for (const Pattern& pattern : request.selection) {
      for (const std::string& form : pattern.forms) reader.AddSelection(form);
    }
    reader.ReadDirectory();
    if (!request.quiet) {
      std::cout << "The selected entries declare " << reader.DeclaredSize() << " bytes.\n"
                << std::flush;
    }
    const std::vector<std::string> unmatched =
        UnmatchedPatterns(request.selection, StoredNames(reader));
    meter.begin(SelectedBytes(reader));
    const ExtractionResult result =
        reader.ExtractSelected(request.destination, request.writeFiles, request.keepPaths);
    reader.CloseArchive();
    meter.finish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (!request.quiet) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f s\n", took.count());
      std::cout << seconds << std::flush;
    }
    for (const std::string& pattern : unmatched) {
      std::cerr << "ctxf: no entry matches " << EscapeForTerminal(pattern) << '\n';
    }
    const bool incomplete =
        result.crcFailures != 0 || result.refusedNames != 0 || !unmatched.empty();
    return incomplete ? kExitWarnings : kExitOk;
  } catch (const std::exception&) {
    // The failure is printed on a line of its own, after the progress line and what the reader
    // printed so far.
    meter.finish();
    if (!request.quiet) std::cout << '\n';
    throw;
  }
}

// Written under a unique temporary name beside it and renamed into place at the end, so that a
// failed or interrupted run leaves an existing archive of that name as it was, and nothing planted
// at a guessable name is ever written through.
int CreateArchive(const AddRequest& request) {
  FileSystem& files = LocalFileSystem();
  InputCollection inputs =
      CollectArchiveItems(files, request.paths, request.base, request.archive, request.strict);
  if (!request.quiet) {
    for (const std::string& note : inputs.notes) std::cerr << "ctxf: " << note << '\n';
  }
  for (const std::string& note : inputs.skipped) std::cerr << "ctxf: skipped " << note << '\n';
  std::size_t skipped = inputs.skipped.size();
  // The reader refuses an archive without entries, and replacing an archive with an empty one
  // because every input failed would lose it for nothing: none is written.
  if (inputs.items.empty()) {
    throw ArchiveWriteError(skipped != 0            ? "Nothing to add: every input was skipped"
                            : request.paths.empty() ? "Nothing to add: no file or directory given"
                                                    : "Nothing to add: the directories given are "
                                                      "empty");
  }
  // Chosen before the archive is created, so that the trials leave nothing behind if they fail.
  const std::uint8_t method =
      request.method ? *request.method : ChooseMethod(inputs.items, request.solid, request.effort);
  const InputSurvey survey = SurveyInputs(inputs);
  ProgressMeter meter = ProgressMeter::ForStandardError(request.quiet);
  meter.begin(survey.bytes);
  WatchContents(inputs.items, meter);

  const std::string shown = PathForTerminal(request.archive);
  std::error_code error;
  const fs::path parent = request.archive.parent_path();
  std::unique_ptr<DirectoryHandle> directory = files.openDirectory(parent, false, error);
  if (!directory) throw ArchiveWriteError("Cannot create " + shown + ": " + error.message());
  std::unique_ptr<PendingFile> out =
      directory->createFile(PathToUtf8(request.archive.filename()), error);
  if (!out) throw ArchiveWriteError("Cannot create " + shown + ": " + error.message());

  WriteReporting reporting;
  reporting.outputName = PathToUtf8(request.archive);
  if (!request.strict) {
    reporting.onSkipped = [&skipped, &meter](const std::string& note) {
      ++skipped;
      meter.clear();
      std::cerr << "ctxf: skipped " << note << '\n';
    };
  }
  reporting.packed = [&meter](std::uint64_t bytes) { meter.advance(bytes); };
  WriteArchive(*out, inputs.items, {method, request.solid}, reporting);
  FileStamp stamp;
  stamp.keepReplaced = true;
  if (!out->commit(stamp)) {
    throw ArchiveWriteError("Cannot write the archive: " + shown + ": " +
                            out->lastError().message());
  }
  meter.finish();
  // Under --strict a file that cannot be stored has failed the run before anything was written.
  const int status = cli::OutcomeStatus(false, skipped != 0, request.strict);
  if (request.quiet) return status;
  std::cout << "Added " << inputs.items.size() - (skipped - inputs.skipped.size()) << " entries to "
            << shown << " (method " << unsigned{method} << ")\n"
            << std::flush;
  if (const std::string notice = LossNotice(survey, request.verbose); !notice.empty()) {
    std::cerr << "ctxf: " << notice << '\n';
  }
  return status;
}

}  // namespace vd::ctxf
