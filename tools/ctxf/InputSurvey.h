// A look over the files `ctxf a` is about to pack: how many bytes they hold (for the progress
// line) and what of them the archive cannot keep, so that the user hears it once per run instead
// of finding out after extracting.
#pragma once

#include <cstdint>
#include <string>

#include "archive/ArchiveInputs.h"

namespace vd::ctxf {

struct InputSurvey {
  std::uint64_t bytes = 0;           // in the files added, links followed
  std::uint32_t executables = 0;     // files with an execute permission
  std::uint32_t fileLinks = 0;       // symbolic links to files: stored as copies
  std::uint32_t directoryLinks = 0;  // named by the user: stored as plain directories
  std::uint32_t foreignOwners = 0;   // entries owned by another user or group than the packer
  std::uint32_t roundedTimes = 0;    // times on an odd second: kept to the even second below
  std::uint32_t clampedTimes = 0;    // times before 1980 or after 2107
};

// Looks at what the collector took, and only at that: the archive being replaced and the inputs
// left out count for nothing.
InputSurvey SurveyInputs(const InputCollection& inputs);

// One sentence for standard error, or empty when nothing is lost. Times kept to the even second
// below are counted only when asked for: half of all files have an odd second, so that clause
// would come with almost every run, and the manual says it once for all.
std::string LossNotice(const InputSurvey& survey, bool withRounding);

}  // namespace vd::ctxf
