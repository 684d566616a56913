/*
 * Checks the synthetic town generator: the same options always give the same source tables, and
 * the default town has the spread of data a real district directory has. CompileTown writes a
 * generated town as source tables into a scratch folder, reads them back and compiles them. It
 * splits the diagnostics into warnings and errors, so each test can check what the compiler said
 * about the town. The default-town test then loads the compiled indices, flat and organisation
 * images and counts addresses in the town against those in its villages. The capacity test fills
 * every entry table exactly and expects one more resident to be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "directory/DirectoryFileLoaders.h"
#include "directory/EntryTexts.h"
#include "generate/TownGenerator.h"
#include "support/Files.h"
#include "support/ImageBytes.h"
#include "tables/DirectoryCompiler.h"
#include "tables/SourceFormat.h"
#include "tables/SourceReader.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

using vd::test::ScratchDirectory;
using vd::test::W;

struct CompiledTown {
  std::optional<EncodedDirectory> encoded;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

// The town goes through files on disk, so the generated rows pass through the same writer, reader
// and compiler as tables a publisher keeps. Reading and compiling share one Diagnostics, and every
// message ends up in either errors or warnings by its severity.
CompiledTown CompileTown(const DirectorySource& town, const ScratchDirectory& dir) {
  WriteSourceTables(town, dir.path() / "town");
  Diagnostics diagnostics;
  const SourceTables tables = ReadSourceTables(dir.path() / "town", diagnostics);
  CompiledTown result;
  result.encoded = CompileSourceTables(tables, diagnostics);
  for (const Diagnostic& d : diagnostics.items()) {
    (d.severity == Diagnostic::Severity::Error ? result.errors : result.warnings)
        .push_back(FormatDiagnostic(d));
  }
  return result;
}

// The formatted text of the tables is compared, so any change in any row counts. Changing only the
// seed to 2 must give a different town.
TEST(TownGenerator, SameOptionsSameTown) {
  TownOptions options;
  options.residents = 1500;
  options.organisationLines = 200;
  const auto a = FormatSourceTables(GenerateTown(options));
  EXPECT_EQ(a, FormatSourceTables(GenerateTown(options)));
  options.seed = 2;
  EXPECT_NE(a, FormatSourceTables(GenerateTown(options)));
}

bool HasSuffix(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

TEST(TownGenerator, DefaultTownLooksLikeADistrictDirectory) {
  ScratchDirectory dir;
  const DirectorySource town = GenerateTown(TownOptions{});
  ASSERT_EQ(town.residents.size(), 25000u);
  ASSERT_EQ(town.organisationLines.size(), 3000u);
  const CompiledTown compiled = CompileTown(town, dir);
  ASSERT_TRUE(compiled.encoded.has_value());
  // The streamed message is built only when the expectation fails, so front() is read only when
  // there is at least one error.
  EXPECT_TRUE(compiled.errors.empty()) << compiled.errors.front();

  // Some references lead nowhere, as in real data.
  const auto warned = [&](std::string_view what) {
    return std::any_of(compiled.warnings.begin(), compiled.warnings.end(),
                       [&](const std::string& w) { return w.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(warned("defines locality"));
  EXPECT_TRUE(warned("defines street"));
  EXPECT_TRUE(warned("defines organisation"));
  EXPECT_TRUE(warned("defines department"));

  std::set<int> houseKinds;  // 0..3, and 4 for any letter
  std::map<std::uint32_t, int> perNumber;
  std::size_t belowTenThousand = 0, female = 0, male = 0, oneInitial = 0, noInitials = 0, flats = 0,
              noHouse = 0;
  for (const ResidentRow& r : town.residents) {
    // A resident without a house is recorded as -1, so the expected set at the end requires both
    // missing houses and every kind from 0 to 4.
    houseKinds.insert(r.house == 0 ? -1 : std::min<int>(HouseKind(r.house), 4));
    ++perNumber[r.phone];
    EXPECT_LT(r.phone, kPhoneLimit);
    // Numbers below 10000 are short numbers, and more than 100 of them must appear among the
    // residents.
    belowTenThousand += r.phone < 10000;
    female += HasSuffix(r.surname, W("ОВА")) || HasSuffix(r.surname, W("СКАЯ"));
    male += HasSuffix(r.surname, W("ОВ")) || HasSuffix(r.surname, W("СКИЙ"));
    oneInitial += r.initials.size() == 1;
    noInitials += r.initials.empty();
    flats += HasFlatNumber(r.flat);
    noHouse += r.house == 0;
  }
  EXPECT_EQ(houseKinds, (std::set<int>{-1, 0, 1, 2, 3, 4}));
  EXPECT_GT(belowTenThousand, 100u);
  EXPECT_GT(female, 1000u);
  EXPECT_GT(male, 1000u);
  EXPECT_GT(oneInitial, 0u);
  EXPECT_GT(noInitials, 0u);
  EXPECT_GT(flats, 5000u);
  EXPECT_GT(noHouse, 0u);
  // Counts phone numbers held by more than one resident, such as a flat with several people on one
  // line.
  const auto shared =
      std::count_if(perNumber.begin(), perNumber.end(), [](const auto& n) { return n.second > 1; });
  EXPECT_GT(shared, 500);

  std::map<std::uint16_t, int> linesPerOrganisation;
  for (const OrganisationLineRow& l : town.organisationLines) {
    EXPECT_LT(l.phone, kPhoneLimit);
    // Organisations with three or more lines must number over 100, so the lines are not spread one
    // per organisation.
    ++linesPerOrganisation[l.organisationId];
  }
  const auto several = std::count_if(linesPerOrganisation.begin(), linesPerOrganisation.end(),
                                     [](const auto& o) { return o.second >= 3; });
  EXPECT_GT(several, 100);
  EXPECT_GT(town.departments.size(), 30u);

  // The town and its villages show in the addresses.
  const FileImage indices(compiled.encoded->indices), flat(compiled.encoded->flat),
      org(compiled.encoded->org);
  auto tables = std::make_unique<DirectoryTables>();
  LoadIndicesFile(*tables, indices);
  LoadFlatFile(*tables, flat);
  LoadOrgFile(*tables, org);
  std::size_t inTown = 0;
  for (std::size_t i = 0; i < tables->flatCount; ++i) {
    // Addresses that start with the town's name count as in town. The bounds of 10000 to 20000
    // require both a large town share and a real share of villages.
    inTown += FlatAddressText(*tables, tables->FlatEntries[i]).view().starts_with(W("ВАРНЕЛ, "));
  }
  EXPECT_GT(inTown, 10000u);
  EXPECT_LT(inTown, 20000u);
}

TEST(TownGenerator, FillsTheCapacities) {
  ScratchDirectory dir;
  TownOptions options;
  // Exactly the capacities must generate and compile without errors, and the number of
  // organisations must stay within its own capacity. One resident more must throw instead of
  // producing tables the compiler cannot hold.
  options.residents = kFlatEntryCapacity;
  options.organisationLines = kOrgEntryCapacity;
  const DirectorySource town = GenerateTown(options);
  EXPECT_EQ(town.residents.size(), kFlatEntryCapacity);
  EXPECT_EQ(town.organisationLines.size(), kOrgEntryCapacity);
  EXPECT_LE(town.organisations.size(), kOrganisationCapacity);
  const CompiledTown compiled = CompileTown(town, dir);
  EXPECT_TRUE(compiled.encoded.has_value());
  EXPECT_TRUE(compiled.errors.empty()) << compiled.errors.front();

  options.residents = kFlatEntryCapacity + 1;
  EXPECT_THROW(GenerateTown(options), std::invalid_argument);
}

}  // namespace
}  // namespace vd::dialumdb
