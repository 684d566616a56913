#include "InputSurvey.h"

#include <vector>

#include "archive/FatTime.h"
#include "platform/EntryRights.h"
#include "platform/FileSystem.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

class Surveyor {
 public:
  void visit(const fs::path& path, bool namedByUser) {
    std::error_code error;
    const fs::file_status own = fs::symlink_status(path, error);
    if (error) return;
    const bool isLink = fs::is_symlink(own);
    const fs::file_status target = isLink ? fs::status(path, error) : own;
    if (error) return;
    if (isLink && fs::is_directory(target)) {
      // One met inside a folder is left out, and the collector says so itself.
      if (!namedByUser) return;
      ++survey.directoryLinks;
    } else if (isLink) {
      ++survey.fileLinks;
    }
    if (OwnedByAnother(path)) ++survey.foreignOwners;
    if (std::int64_t seconds = 0; LocalFileSystem().modificationTime(path, seconds)) {
      noteTime(seconds);
    }
    if (fs::is_directory(target)) {
      visitDirectory(path);
    } else if (fs::is_regular_file(target)) {
      const std::uintmax_t size = fs::file_size(path, error);
      if (!error) survey.bytes += size;
      if (HasExecuteRight(path)) ++survey.executables;
    }
  }

  InputSurvey survey;

 private:
  void visitDirectory(const fs::path& path) {
    std::error_code error;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      names.push_back(it->path());
    }
    for (const fs::path& name : names) visit(name, false);
  }

  void noteTime(std::int64_t seconds) {
    const std::optional<std::int64_t> kept = FatToSeconds(SecondsToFat(seconds));
    if (kept == seconds) return;
    if (kept && *kept + 1 == seconds) {
      ++survey.roundedTimes;
    } else {
      ++survey.clampedTimes;
    }
  }
};

void Clause(std::string& text, std::uint32_t count, const std::string& what) {
  if (count == 0) return;
  text += text.empty() ? "" : "; ";
  text += std::to_string(count) + " " + what;
}

}  // namespace

InputSurvey SurveyInputs(std::span<const fs::path> paths, const fs::path& base) {
  Surveyor surveyor;
  for (const fs::path& given : paths) surveyor.visit(base.empty() ? given : base / given, true);
  return surveyor.survey;
}

std::string LossNotice(const InputSurvey& survey, bool withRounding) {
  std::string text;
  Clause(text, survey.executables, "file(s) lose their execute permission");
  Clause(text, survey.fileLinks, "symbolic link(s) are stored as copies of their files");
  Clause(text, survey.directoryLinks, "symbolic link(s) to directories are stored as directories");
  Clause(text, survey.foreignOwners, "entries lose their owner and group");
  if (withRounding) Clause(text, survey.roundedTimes, "time(s) are kept to the even second below");
  Clause(text, survey.clampedTimes, "time(s) outside 1980-2107 are moved to the nearest end");
  if (text.empty()) return text;
  return "the archive cannot keep everything: " + text + ".";
}

}  // namespace vd::ctxf
