/*
 * Surveys the items the collector took, paired by index with their origins, counting their bytes
 * and what the archive format drops. LossNotice then turns those counts into one sentence and
 * leaves out every clause whose count is zero.
 */
#include "InputSurvey.h"

#include <optional>
#include <system_error>

#include "archive/FatTime.h"
#include "platform/EntryRights.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

void NoteTime(InputSurvey& survey, std::int64_t seconds) {
  // A round trip through the FAT form shows what the archive will keep. A time one second past
  // what comes back counts as rounded; any other difference, or no value back at all, counts as
  // clamped.
  const std::optional<std::int64_t> kept = FatToSeconds(SecondsToFat(seconds));
  if (kept == seconds) return;
  if (kept && *kept + 1 == seconds) {
    ++survey.roundedTimes;
  } else {
    ++survey.clampedTimes;
  }
}

void Clause(std::string& text, std::uint32_t count, const std::string& what) {
  if (count == 0) return;
  text += text.empty() ? "" : "; ";
  text += std::to_string(count) + " " + what;
}

}  // namespace

InputSurvey SurveyInputs(const InputCollection& inputs) {
  InputSurvey survey;
  // Stops at the shorter of the two lists, so an item without an origin goes uncounted.
  for (std::size_t i = 0; i < inputs.items.size() && i < inputs.origins.size(); ++i) {
    const ArchiveItem& item = inputs.items[i];
    const InputOrigin& origin = inputs.origins[i];
    if (origin.throughLink) ++(item.directory ? survey.directoryLinks : survey.fileLinks);
    if (OwnedByAnother(origin.path)) ++survey.foreignOwners;
    NoteTime(survey, origin.modified);
    if (item.directory) continue;
    std::error_code error;
    // A size that cannot be read adds nothing and is not reported.
    const std::uintmax_t size = fs::file_size(origin.path, error);
    if (!error) survey.bytes += size;
    if (HasExecuteRight(origin.path)) ++survey.executables;
  }
  return survey;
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
