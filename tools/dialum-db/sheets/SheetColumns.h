// The columns of the publisher's two sheets (residents; organisations with a row per phone line)
// and the header names each is known by, Russian or English. Headers are compared with case,
// blanks, full stops and the difference between Ё and Е ignored. A column of notes is known and
// left out.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/CellReader.h"
#include "tables/Csv.h"
#include "tables/Diagnostics.h"

namespace vd::dialumdb {

struct SheetColumn {
  std::string_view key;  // the name the import uses, e.g. "phone"
  bool required;
  std::vector<std::string_view> names;  // UTF-8; the first is written by `template`
};

std::span<const SheetColumn> ResidentSheetColumns();
std::span<const SheetColumn> OrganisationSheetColumns();

// The comparable form of a header: upper case, Е for Ё, without blanks, underscores, full stops
// and "№".
std::string NormalisedHeader(std::string_view utf8);

// Matches the header row. A required column that is missing is an error naming the names it is
// known by; a header that names nothing known is a warning (the column is left out) with the list
// of accepted names. Ok is false when a required column is missing or a column appears twice.
struct SheetHeader {
  ColumnNumbers columns;
  bool ok = true;
};
SheetHeader MatchSheetHeader(const CsvRecord& header, std::span<const SheetColumn> expected,
                             const std::string& file, Diagnostics& diagnostics);

}  // namespace vd::dialumdb
