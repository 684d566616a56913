// The searches as the window runs them, against a plain reading of the rules: every entry's texts
// built afresh, every field normalised, every condition matched with MatchPattern, the list then
// put in order with a stable comparison sort. Random small directories and random queries over a
// tiny alphabet, so that pieces straddle texts, stars and question marks meet, and equal keys are
// common.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "common/MatchPattern.h"
#include "directory/EntryTexts.h"
#include "directory/QueryNormalise.h"
#include "directory/SearchState.h"
#include "directory/TextCollation.h"

namespace vd {
namespace {

using test::DirectoryFixture;

// Each test builds its random directory from a fixed seed, so a failing round repeats.
class Agreement : public ::testing::Test {
 protected:
  Agreement() {
    const char* localities[] = {"АБ", "Б А"};
    for (std::uint16_t id = 0; id < 2; ++id) f.addLocality(id, localities[id]);
    // Street id % 3 names the locality, so streets 2 and 5 point at locality 2, which has no
    // record.
    for (std::uint16_t id = 0; id < 6; ++id) f.addStreet(id, id % 3, Word(3));
    std::uint32_t phone = 0;
    for (int i = 0; i < kFlat; ++i) {
      // Phones never decrease and repeat with one chance in three, so phone sort keys often tie.
      phone += random_() % 3 == 0 ? 0 : 1 + random_() % 40;
      // Street ids run up to 7 while only 0 to 5 exist. A quarter of the flats get house word 0.
      f.addFlat(phone, Word(4), Word(2), static_cast<std::uint16_t>(random_() % 8),
                random_() % 4 == 0 ? 0 : MakeHouseWord(1 + random_() % 20, random_() % 4),
                static_cast<std::uint16_t>(random_() % 3));
    }
    for (std::uint16_t id = 0; id < 5; ++id)
      f.addOrganisation(id, Word(4), id, MakeHouseWord(2, 0));
    for (std::uint16_t id = 0; id < 4; ++id) f.addDepartment(id, Word(3));
    phone = 0;
    for (int j = 0; j < kOrg; ++j) {
      phone += random_() % 3 == 0 ? 0 : 1 + random_() % 300;
      // Organisation ids 5 and 6 and department ids 4 and 5 have no record, which gives missing
      // sort keys.
      f.addOrgLine(phone, static_cast<std::uint16_t>(random_() % 7),
                   static_cast<std::uint16_t>(random_() % 6));
    }
  }

  // UTF-8 text of 0 to maxLength letters from a three-letter alphabet with blanks and hyphens.
  std::string Word(int maxLength) {
    const char* letters[] = {"А", "Б", "В", "А", "Б", " ", "-"};
    std::string word;
    const int length = static_cast<int>(random_() % (maxLength + 1));
    // The first letter comes only from А, Б and В. Later letters may be a blank or a hyphen, and А
    // and Б are drawn twice as often.
    for (int k = 0; k < length; ++k) word += letters[random_() % (k == 0 ? 3 : 7)];
    // An empty draw becomes "А", so every text is non-empty.
    return word.empty() ? "А" : word;
  }

  std::string Query(bool phone) {
    const char* letters[] = {"А", "Б", "В", "*", "?", "&", " ", ".", "1", "2", "0", "-"};
    std::string query;
    const int length = static_cast<int>(random_() % 5);
    for (int k = 0; k < length; ++k) {
      // Phone queries draw from the star onward: wildcards, anchor, blank, dot, digits and hyphen.
      // Other fields draw from the letters, wildcards, anchor, blank and dot. Lengths run from 0
      // to 4.
      query += letters[phone ? 3 + random_() % 9 : random_() % 8];
    }
    return test::Win(query);
  }

  static constexpr int kFlat = 300;
  static constexpr int kOrg = 120;
  std::mt19937 random_{4242};
  DirectoryFixture f;
};

bool Passes(const PatternSlot& slot, std::string_view text) {
  return MatchPattern(text, PatternText(slot));
}

// Scans every flat in entry order and checks each pattern that is not the no-condition pattern
// against text built afresh.
std::vector<std::uint16_t> ReferenceFlat(const DirectoryTables& t, const QuerySet& q) {
  std::vector<std::uint16_t> out;
  for (std::uint16_t i = 0; i < t.flatCount; ++i) {
    const FlatEntry& e = t.FlatEntries[i];
    // Surname and initials come from one name text, which is split only when either pattern is
    // set.
    if (!IsNoCondition(q.namePattern) || !IsNoCondition(q.subPattern)) {
      const NameParts name = SplitNameText(e.nameText);
      if (!Passes(q.namePattern, name.surname) || !Passes(q.subPattern, name.initials)) continue;
    }
    if (!IsNoCondition(q.phonePattern) && !Passes(q.phonePattern, FlatPhoneText(e.phone))) continue;
    if (!IsNoCondition(q.addressPattern) && !Passes(q.addressPattern, FlatAddressText(t, e))) {
      continue;
    }
    out.push_back(i);
  }
  return out;
}

std::vector<std::uint16_t> ReferenceOrg(const DirectoryTables& t, const QuerySet& q) {
  std::vector<std::uint16_t> out;
  // The same scan for organisation lines, using the matching texts built for name, department and
  // address.
  for (std::uint16_t j = 0; j < t.orgEntryCount; ++j) {
    const OrgEntry& o = t.OrgEntries[j];
    if (!IsNoCondition(q.namePattern) && !Passes(q.namePattern, OrgNameForMatching(t, o))) continue;
    if (!IsNoCondition(q.subPattern) && !Passes(q.subPattern, DepartmentForMatching(t, o)))
      continue;
    if (!IsNoCondition(q.phonePattern) && !Passes(q.phonePattern, OrgPhoneText(o.phone))) continue;
    if (!IsNoCondition(q.addressPattern) &&
        !Passes(q.addressPattern, OrgAddressForMatching(t, o))) {
      continue;
    }
    out.push_back(j);
  }
  return out;
}

template <typename Less>
std::vector<std::uint16_t> Sorted(std::vector<std::uint16_t> list, Less less) {
  std::stable_sort(list.begin(), list.end(), less);
  return list;
}

std::vector<std::uint16_t> Got(const SearchState& state, SearchPage page) {
  const auto list = state.results(page);
  return {list.begin(), list.end()};
}

TEST_F(Agreement, ResidentialSearchAndBothOrders) {
  auto state = std::make_unique<SearchState>(*f.tables);
  const DirectoryTables& t = *f.tables;
  for (int round = 0; round < 1500; ++round) {
    // Only one field changes per round, so the other three keep their earlier texts and the
    // conditions accumulate across rounds.
    const SearchField field = FieldsOfPage(SearchPage::Flat)[random_() % 4];
    state->setFieldText(field, Query(field == SearchField::FlatPhone));
    // The click may change the sort mode, and the expected order follows whatever mode the state
    // then reports.
    state->clickColumn(SearchPage::Flat, 1 + static_cast<int>(random_() % 2));
    // The patterns come from the state's own query set, so this compares filtering and ordering
    // with the reference, not how fields are normalised.
    const std::vector<std::uint16_t> found = ReferenceFlat(t, state->querySet());
    const auto expected =
        state->flatSortMode() == FlatSortMode::ByPhone
            ? Sorted(found, [&](auto a,
                                auto b) { return t.FlatEntries[a].phone < t.FlatEntries[b].phone; })
            : Sorted(found, [&](auto a, auto b) {
                // Name order compares the whole name text, surname and initials together.
                return CompareDirectoryText(t.FlatEntries[a].nameText, t.FlatEntries[b].nameText) <
                       0;
              });
    ASSERT_EQ(Got(*state, SearchPage::Flat), expected) << "round " << round;
  }
}

TEST_F(Agreement, OrganisationSearchAndItsThreeOrders) {
  auto state = std::make_unique<SearchState>(*f.tables);
  const DirectoryTables& t = *f.tables;
  // A missing organisation record gives no key, which sorts last under CompareDirectoryKey.
  const auto organisation = [&](std::uint16_t j) -> std::optional<std::string_view> {
    const Organisation* o = t.FindOrganisation(t.OrgEntries[j].orgId);
    return o ? std::optional<std::string_view>(o->name) : std::nullopt;
  };
  const auto department = [&](std::uint16_t j) {
    return t.FindDepartment(t.OrgEntries[j].departmentId);
  };
  for (int round = 0; round < 1500; ++round) {
    const SearchField field = FieldsOfPage(SearchPage::Org)[random_() % 4];
    state->setFieldText(field, Query(field == SearchField::OrgPhone));
    state->clickColumn(SearchPage::Org, 1 + static_cast<int>(random_() % 3));
    const std::vector<std::uint16_t> found = ReferenceOrg(t, state->querySet());
    std::vector<std::uint16_t> expected;
    // Each mode is a stable sort on its own key, so ties keep entry order.
    switch (state->orgSortMode()) {
      case OrgSortMode::ByPhone:
        expected = Sorted(
            found, [&](auto a, auto b) { return t.OrgEntries[a].phone < t.OrgEntries[b].phone; });
        break;
      case OrgSortMode::ByOrganisation:
        expected = Sorted(found, [&](auto a, auto b) {
          return CompareDirectoryKey(organisation(a), organisation(b)) < 0;
        });
        break;
      case OrgSortMode::ByDepartment:
        expected = Sorted(found, [&](auto a, auto b) {
          return CompareDirectoryKey(department(a), department(b)) < 0;
        });
        break;
    }
    ASSERT_EQ(Got(*state, SearchPage::Org), expected) << "round " << round;
  }
}

TEST_F(Agreement, ReverseLookup) {
  auto state = std::make_unique<SearchState>(*f.tables);
  const DirectoryTables& t = *f.tables;
  // Values below flatCount are flats; the rest are organisation lines offset by flatCount.
  const auto phoneOf = [&](std::uint16_t v) {
    return v < t.flatCount ? t.FlatEntries[v].phone : t.OrgEntries[v - t.flatCount].phone;
  };
  for (int round = 0; round < 800; ++round) {
    state->setFieldText(SearchField::PhonePhone, Query(true));
    state->showPage(SearchPage::Phone);
    std::vector<std::uint16_t> found = ReferenceFlat(t, state->querySet());
    // Flats are appended before organisation lines, so on equal phones the stable sort keeps flats
    // first.
    for (std::uint16_t j : ReferenceOrg(t, state->querySet())) {
      found.push_back(static_cast<std::uint16_t>(t.flatCount + j));
    }
    const auto expected = Sorted(found, [&](auto a, auto b) { return phoneOf(a) < phoneOf(b); });
    // ASSERT stops at the first round that disagrees and prints its number.
    ASSERT_EQ(Got(*state, SearchPage::Phone), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace vd
