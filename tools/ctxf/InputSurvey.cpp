#include "InputSurvey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "archive/FatTime.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

class Surveyor {
 public:
  void visit(const fs::path& path, bool namedByUser) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) return;
    struct stat target = link;
    const bool isLink = S_ISLNK(link.st_mode);
    if (isLink && stat(path.c_str(), &target) != 0) return;
    if (isLink && S_ISDIR(target.st_mode)) {
      // One met inside a folder is left out, and the collector says so itself.
      if (!namedByUser) return;
      ++survey.directoryLinks;
    } else if (isLink) {
      ++survey.fileLinks;
    }
    noteOwner(link);
    noteTime(target.st_mtim.tv_sec);
    if (S_ISDIR(target.st_mode)) {
      visitDirectory(path);
    } else if (S_ISREG(target.st_mode)) {
      survey.bytes += static_cast<std::uint64_t>(target.st_size);
      if ((target.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) ++survey.executables;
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

  void noteOwner(const struct stat& status) {
    if (status.st_uid != uid_ || status.st_gid != gid_) ++survey.foreignOwners;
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

  uid_t uid_ = geteuid();
  gid_t gid_ = getegid();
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

std::string LossNotice(const InputSurvey& survey) {
  std::string text;
  Clause(text, survey.executables, "file(s) lose their execute permission");
  Clause(text, survey.fileLinks, "symbolic link(s) are stored as copies of their files");
  Clause(text, survey.directoryLinks, "symbolic link(s) to directories are stored as directories");
  Clause(text, survey.foreignOwners, "entries lose their owner and group");
  Clause(text, survey.roundedTimes, "time(s) are kept to the even second below");
  Clause(text, survey.clampedTimes, "time(s) outside 1980-2107 are moved to the nearest end");
  if (text.empty()) return text;
  return "the archive cannot keep everything: " + text + ".";
}

}  // namespace vd::ctxf
