/*
 * Builds a synthetic town directory from a seed: localities and streets are planned first, then
 * households are added until the resident count is reached, then organisations and their phone
 * lines until the line count is reached. A few references are broken on purpose, and both tables
 * are sorted by phone at the end. Every random choice comes from one Random in call order, so a
 * seed always gives the same town, and adding or moving a single draw changes every later row. One
 * NumberPool serves residents and organisation lines alike, so no phone number appears in both.
 * GenerateTown checks the requested counts against the directory's capacities before building.
 */
#include "generate/TownGenerator.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Cp1251.h"
#include "directory/DirectoryTables.h"
#include "generate/TownVocabulary.h"
#include "tables/SourceFormat.h"

namespace vd::dialumdb {
namespace {

using namespace vocabulary;

// SplitMix64: small, fast and the same on every platform, unlike the standard distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed step and mixes the sum, so the output depends only on
  // the seed and the number of earlier calls.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0, as the modulo would divide by zero.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // Both ends are included: Between(1, 4) adds a Below(4) draw of 0..3 to 1, giving 1..4.
  int Between(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
  // True for draws 0..percent-1 out of 0..99: Percent(30) holds for 30 of the 100 values.
  bool Percent(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
  template <typename Container>
  const auto& Pick(const Container& items) {
    return items[Below(items.size())];
  }
  // One Cyrillic letter (two UTF-8 bytes) of a run of letters.
  std::string_view Letter(std::string_view letters) {
    // Assumes every letter in the run takes two bytes: a 6-byte run holds 3 letters, at offsets 0,
    // 2 and 4.
    return letters.substr(2 * Below(letters.size() / 2), 2);
  }

 private:
  std::uint64_t state_;
};

std::string Cp(std::string_view utf8) {
  // value() throws std::bad_optional_access if the text cannot be converted.
  return Cp1251ToUpper(Utf8ToCp1251(utf8).value());
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Endings are compared on the UTF-8 text before conversion, and the adjective endings are tried
// first: ИВАНОВ becomes ИВАНОВА, ЧЕРНЫЙ becomes ЧЕРНАЯ.
std::string FeminineWord(std::string_view male) {
  const std::string m(male);
  for (const std::string_view end : {"ИЙ", "ЫЙ", "ОЙ"}) {
    if (EndsWith(m, end)) return m.substr(0, m.size() - end.size()) + "АЯ";
  }
  for (const std::string_view end : {"ОВ", "ЕВ", "ЁВ", "ИН", "ЫН"}) {
    if (EndsWith(m, end)) return m + "А";
  }
  return m;  // НОВИК, ШЕВЧЕНКО, ВОЙТОВИЧ: one form for both
}

// Each part of a double surname takes its own female form.
std::string FeminineSurname(std::string_view male) {
  std::string result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hyphen = male.find('-', start);
    // When no hyphen is left, hyphen - start wraps around, so substr takes the rest of the name:
    // ПЕТРОВ-ВОДКИН becomes ПЕТРОВА-ВОДКИНА.
    result += FeminineWord(male.substr(start, hyphen - start));
    if (hyphen == std::string_view::npos) return result;
    result += '-';
    start = hyphen + 1;
  }
}

// Hands out distinct phone numbers from blocks of the numbering plan.
class NumberPool {
 public:
  NumberPool() : used_(kPhoneLimit, false) {}

  // Numbers at or above kPhoneLimit are never free, so Mark is only called on a number that has
  // passed this check.
  bool IsFree(std::uint32_t number) const { return number < kPhoneLimit && !used_[number]; }
  void Mark(std::uint32_t number) { used_[number] = true; }

  // The block is [low, high). Up to 64 random tries come first; then a scan from a random start
  // that wraps inside the block, so a nearly full block still yields its last free number. The
  // exception comes only when none is left.
  std::uint32_t Take(Random& random, std::uint32_t low, std::uint32_t high) {
    const std::uint32_t size = high - low;
    for (int attempt = 0; attempt < 64; ++attempt) {
      const auto number = low + static_cast<std::uint32_t>(random.Below(size));
      if (IsFree(number)) return Claim(number);
    }
    const auto start = static_cast<std::uint32_t>(random.Below(size));
    for (std::uint32_t k = 0; k < size; ++k) {
      // With low 20000, size 49000 and start 48999, k=1 wraps to 20000.
      const std::uint32_t number = low + (start + k) % size;
      if (IsFree(number)) return Claim(number);
    }
    throw std::invalid_argument("the numbering block " + std::to_string(low) + ".." +
                                std::to_string(high - 1) + " is full");
  }

 private:
  std::uint32_t Claim(std::uint32_t number) {
    used_[number] = true;
    return number;
  }
  std::vector<bool> used_;
};

// Decides how AddHousehold makes the house and flat numbers of a street.
enum class Housing { Apartments, Private, Modular, Roadside };

struct StreetPlan {
  std::uint16_t id;
  Housing housing;
};

struct LocalityPlan {
  std::uint16_t id;
  bool town;
  // A relative share of the households; phoneLow and phoneHigh bound the locality's half-open
  // numbering block.
  int weight;
  std::uint32_t phoneLow;
  std::uint32_t phoneHigh;
  std::vector<StreetPlan> streets;
};

constexpr std::uint16_t kTownId = 1;
constexpr std::uint32_t kTownPhoneLow = 20000;
constexpr std::uint32_t kTownPhoneHigh = 69000;
constexpr std::uint32_t kVillageBlock = 1000;
// Village v takes [1000*(v+1), +1000) for v < 9, so v=8 gets 9000..9999; from v=9 on the blocks
// continue at 69000, right after the town's block.
constexpr std::size_t kLowBlockVillages = 9;  // four-digit numbers, 1000..9999
// Caps only the organisations the enterprise loop creates; later lines go to existing ones.
constexpr std::size_t kOrganisationLimit = 1900;

// Rows that refer to nothing, as edited data always has somewhere.
constexpr std::uint16_t kUndefinedLocality = 1000;
constexpr std::uint16_t kUndefinedStreet = 4000;
constexpr std::uint16_t kUndefinedOrganisationStreet = 4090;
constexpr std::uint16_t kUndefinedOrganisation = 2040;
constexpr std::uint16_t kUndefinedDepartment = 8000;

class TownBuilder {
 public:
  TownBuilder(const TownOptions& options) : options_(options), random_(options.seed) {}

  // The order matters: households need the planned streets, resident references are broken before
  // organisations draw numbers, and sorting comes last, so the broken rows end up scattered by
  // phone.
  DirectorySource Build() {
    PlanLocalities();
    while (source_.residents.size() < options_.residents) AddHousehold();
    BreakSomeResidentReferences();
    AddOrganisations();
    BreakSomeOrganisationReferences();
    SortByPhone(source_.residents);
    SortByPhone(source_.organisationLines);
    return std::move(source_);
  }

 private:
  std::uint16_t AddStreet(LocalityPlan& locality, std::uint16_t localityId, std::string name,
                          Housing housing) {
    // Street ids are 1-based and follow the order of source_.streets.
    const auto id = static_cast<std::uint16_t>(source_.streets.size() + 1);
    source_.streets.push_back({id, localityId, Cp(name), 0});
    locality.streets.push_back({id, housing});
    return id;
  }

  void PlanLocalities() {
    // The town's weight stays 0 until the village weights are known.
    LocalityPlan town{kTownId, true, 0, kTownPhoneLow, kTownPhoneHigh, {}};
    source_.localities.push_back({kTownId, Cp(kTown), 0});
    int villageWeight = 0;
    for (std::size_t v = 0; v < kVillages.size(); ++v) {
      const auto id = static_cast<std::uint16_t>(kTownId + 1 + v);
      const std::uint32_t low =
          v < kLowBlockVillages
              ? kVillageBlock * static_cast<std::uint32_t>(v + 1)
              : kTownPhoneHigh + kVillageBlock * static_cast<std::uint32_t>(v - kLowBlockVillages);
      LocalityPlan village{id, false, random_.Between(1, 4), low, low + kVillageBlock, {}};
      villageWeight += village.weight;
      source_.localities.push_back({id, Cp(kVillages[v]), 0});
      villages_.push_back(std::move(village));
    }
    // Town weight is 1.5 times the village total, so about 60% of households land in the town: a
    // village total of 7 gives 10, out of 17.
    town.weight = villageWeight * 3 / 2;

    std::size_t central = 0;
    for (const std::string_view name : kNamedStreets) {
      // The first 20 named streets are always apartments; the rest are apartments 30% of the time,
      // else modular 8% of the time, else private.
      const Housing housing = central++ < 20 || random_.Percent(30) ? Housing::Apartments
                              : random_.Percent(8)                  ? Housing::Modular
                                                                    : Housing::Private;
      AddStreet(town, kTownId, "УЛ. " + std::string(name), housing);
    }
    for (const std::string_view name : kAdjectiveStreets) {
      const Housing housing = random_.Percent(35)  ? Housing::Apartments
                              : random_.Percent(5) ? Housing::Modular
                                                   : Housing::Private;
      AddStreet(town, kTownId, "УЛ. " + std::string(name), housing);
    }
    for (const std::string_view name : kLanes) {
      AddStreet(town, kTownId, "ПЕР. " + std::string(name), Housing::Private);
    }
    AddStreet(town, kTownId, "ПЛ. ЛЕНИНА", Housing::Apartments);
    AddStreet(town, kTownId, "ПЛ. СВОБОДЫ", Housing::Apartments);
    AddStreet(town, kTownId, "ПР-Т МАШЕРОВА", Housing::Apartments);
    // Summer cottages of a settlement the locality list forgot.
    AddStreet(town, kUndefinedLocality, "УЛ. ДАЧНАЯ", Housing::Private);

    for (LocalityPlan& village : villages_) {
      // A fresh copy per village, shrunk as names are drawn, so no village repeats a street name.
      std::vector<std::string_view> names(kVillageStreets.begin(), kVillageStreets.end());
      const int count = random_.Between(2, 5);
      for (int s = 0; s < count; ++s) {
        const std::size_t pick = random_.Below(names.size());
        AddStreet(village, village.id, "УЛ. " + std::string(names[pick]), Housing::Private);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(pick));
      }
      if (random_.Percent(15)) {
        AddStreet(village, village.id, "УЛ. ДОРОЖНАЯ", Housing::Roadside);
      }
    }
    town_ = std::move(town);
  }

  // A weighted draw over 0..total-1: with town weight 10 and villages 3 and 4, a pick of 12 minus
  // 10 leaves 2, which falls in the first village. Every pick below the total returns inside the
  // loops.
  LocalityPlan& PickLocality() {
    int total = town_.weight;
    for (const LocalityPlan& v : villages_) total += v.weight;
    int pick = static_cast<int>(random_.Below(static_cast<std::size_t>(total)));
    if (pick < town_.weight) return town_;
    pick -= town_.weight;
    for (LocalityPlan& v : villages_) {
      if (pick < v.weight) return v;
      pick -= v.weight;
    }
    return villages_.back();
  }

  std::uint16_t NumberedHouse(int maxNumber, int letterPercent) {
    // The number is cast to 8 bits; the largest maxNumber passed here is 150.
    const auto number = static_cast<std::uint8_t>(random_.Between(1, maxNumber));
    if (!random_.Percent(letterPercent)) return MakeHouseWord(number, kHouseNumbered);
    const std::string letter = Cp(random_.Letter(kHouseLetters));
    // A lettered house stores the letter's CP1251 byte where kHouseNumbered would go.
    return MakeHouseWord(number, static_cast<std::uint8_t>(letter[0]));
  }

  std::string Initials(bool male) {
    std::string initials;
    const int kind = random_.Between(1, 100);
    // From a 1..100 draw: 1 gives no initials, 2..4 give one, 5 gives three, and 6..100 give two.
    const std::size_t count = kind <= 1 ? 0 : kind <= 4 ? 1 : kind <= 5 ? 3 : 2;
    for (std::size_t i = 0; i < count; ++i) {
      initials +=
          random_.Letter(i == 0 ? (male ? kMaleInitials : kFemaleInitials) : kPatronymicInitials);
    }
    return Cp(initials);
  }

  void AddResident(std::uint32_t phone, std::string_view maleSurname, const StreetPlan& street,
                   std::uint16_t house, std::uint16_t flat) {
    const bool male = random_.Percent(50);
    // Sex is drawn per resident, so members of one household each take their own form of the
    // shared surname.
    const std::string surname = male ? std::string(maleSurname) : FeminineSurname(maleSurname);
    source_.residents.push_back({phone, Cp(surname), Initials(male), street.id, house, flat, 0});
  }

  void AddHousehold() {
    LocalityPlan& locality = PickLocality();
    const StreetPlan& street = random_.Pick(locality.streets);
    // The number is taken before the hostel check, so a hostel and an ordinary household both use
    // this phone.
    const std::uint32_t phone = numbers_.Take(random_, locality.phoneLow, locality.phoneHigh);
    // At least 1, given the loop in Build; capping the people by it makes the resident count come
    // out exactly as requested.
    const std::size_t left = options_.residents - source_.residents.size();

    // A hostel floor shares one phone among people who are not related.
    if (street.housing == Housing::Apartments && random_.Percent(4)) {
      const auto house =
          MakeHouseWord(static_cast<std::uint8_t>(random_.Between(1, 6)), kHouseHostel);
      const std::size_t people = std::min<std::size_t>(random_.Between(3, 12), left);
      for (std::size_t p = 0; p < people; ++p) {
        AddResident(phone, random_.Pick(kSurnames), street, house,
                    static_cast<std::uint16_t>(random_.Between(1, 240)));
      }
      return;
    }

    std::uint16_t house = 0;
    std::uint16_t flat = 0;
    switch (street.housing) {
      case Housing::Apartments:
        house = NumberedHouse(60, 8);
        flat = static_cast<std::uint16_t>(random_.Between(1, random_.Percent(20) ? 180 : 72));
        break;
      case Housing::Private:
        // Leaves house and flat at 0.
        if (!locality.town && random_.Percent(2)) break;  // a village house without a number
        house = NumberedHouse(locality.town ? 150 : 90, 5);
        if (random_.Percent(3)) flat = static_cast<std::uint16_t>(random_.Between(1, 2));
        break;
      case Housing::Modular:
        house = MakeHouseWord(static_cast<std::uint8_t>(random_.Between(1, 40)), kHouseModular);
        break;
      case Housing::Roadside:
        house = MakeHouseWord(0, kHouseRoadside);
        flat = static_cast<std::uint16_t>(random_.Between(1, 8));
        break;
    }
    const int size = random_.Between(1, 100);
    // Household sizes are 1, 2, 3 or 5 people, 80, 15, 4 and 1 times in 100.
    const std::size_t people = std::min<std::size_t>(size <= 80   ? 1
                                                     : size <= 95 ? 2
                                                     : size <= 99 ? 3
                                                                  : 5,
                                                     left);
    const std::string_view surname = random_.Pick(kSurnames);
    for (std::size_t p = 0; p < people; ++p) AddResident(phone, surname, street, house, flat);
  }

  void BreakSomeResidentReferences() {
    const std::size_t count = std::min<std::size_t>(5, source_.residents.size());
    for (std::size_t k = 0; k < count; ++k) {
      // Spreads the five rows over the table; with fewer than five residents the same row can be
      // hit twice. Streets 4000..4004 are assigned.
      ResidentRow& row = source_.residents[(k * 7919 + 13) % source_.residents.size()];
      row.streetId = static_cast<std::uint16_t>(kUndefinedStreet + k);
    }
  }

  std::uint16_t DepartmentId(std::string_view name) {
    // The transparent comparator lets a string_view be looked up without building a string.
    const auto found = departmentIds_.find(name);
    if (found != departmentIds_.end()) return found->second;
    const auto id = static_cast<std::uint16_t>(source_.departments.size() + 1);
    source_.departments.push_back({id, Cp(name), 0});
    departmentIds_.emplace(std::string(name), id);
    return id;
  }

  std::string QuotedName() {
    const std::string_view word = random_.Pick(kQuotedNames);
    const int uses = ++quotedUses_[std::string(word)];
    // The first use of a word stays bare; the second becomes "WORD-2".
    return "\"" + std::string(word) + (uses > 1 ? "-" + std::to_string(uses) : "") + "\"";
  }

  std::string OrganisationName(const OrganisationKind& kind, const LocalityPlan& locality) {
    std::string name(kind.name);
    // Only the first %v, %n and %q are replaced; a village's name is found at index id - 2, since
    // the villages follow the town's id 1.
    if (const std::size_t v = name.find("%v"); v != std::string::npos) {
      name.replace(
          v, 2,
          locality.town ? std::string(kTown) : std::string(kVillages[locality.id - kTownId - 1]));
    }
    if (const std::size_t n = name.find("%n"); n != std::string::npos) {
      name.replace(n, 2, std::to_string(++runningNumbers_[std::string(kind.name)]));
    }
    if (const std::size_t q = name.find("%q"); q != std::string::npos) {
      name.replace(q, 2, QuotedName());
    }
    return name;
  }

  void AddLines(const OrganisationRow& organisation, const OrganisationKind& kind,
                const LocalityPlan& locality, std::size_t lines) {
    std::vector<std::string_view> departments;
    for (const std::string_view d : kind.departments) {
      if (!d.empty()) departments.push_back(d);
    }
    std::uint32_t phone = numbers_.Take(random_, locality.phoneLow, locality.phoneHigh);
    for (std::size_t l = 0; l < lines; ++l) {
      const std::string_view department = l == 0 ? departments[0] : random_.Pick(departments);
      // Lines after the first try the next number 92% of the time, and otherwise take a number
      // from anywhere in the block.
      if (l != 0 && !random_.Percent(8)) {
        // Lines of one organisation mostly have neighbouring numbers.
        const std::uint32_t next = phone + 1;
        phone = next < locality.phoneHigh && numbers_.IsFree(next)
                    ? (numbers_.Mark(next), next)
                    : numbers_.Take(random_, locality.phoneLow, locality.phoneHigh);
      }
      source_.organisationLines.push_back({phone, organisation.id, DepartmentId(department), 0});
    }
  }

  void AddOrganisation(const OrganisationKind& kind, const LocalityPlan& locality) {
    const std::size_t left = options_.organisationLines - source_.organisationLines.size();
    // Once the line budget is spent, no organisation is created.
    if (left == 0) return;
    OrganisationRow row;
    row.id = static_cast<std::uint16_t>(source_.organisations.size() + 1);
    row.name = Cp(OrganisationName(kind, locality));
    // Town organisations sit on the first 30 town streets, the named ones planned first, so the
    // town needs at least 30 streets.
    const std::size_t centralStreets = locality.town ? 30 : locality.streets.size();
    row.streetId = locality.streets[random_.Below(centralStreets)].id;
    row.house = NumberedHouse(locality.town ? 60 : 40, 8);
    if (random_.Percent(10)) row.office = static_cast<std::uint16_t>(random_.Between(1, 40));
    source_.organisations.push_back(row);
    // Parallel to source_.organisations. The pointers stay valid because town_ and villages_ no
    // longer change after planning.
    organisationLocality_.push_back(&locality);
    organisationKind_.push_back(&kind);
    // Clipped to the remaining budget, so the last organisation can get fewer lines than its
    // kind's minimum.
    const auto lines = std::min<std::size_t>(random_.Between(kind.minLines, kind.maxLines), left);
    AddLines(row, kind, locality, lines);
  }

  void AddOrganisations() {
    for (const OrganisationKind& kind : kOrganisationKinds) {
      // Fixed kinds come first: inTown copies in the town, and a perVillageChance percent draw for
      // each village.
      for (int n = 0; n < kind.inTown; ++n) AddOrganisation(kind, town_);
      for (const LocalityPlan& village : villages_) {
        if (random_.Percent(kind.perVillageChance)) AddOrganisation(kind, village);
      }
    }
    int totalWeight = 0;
    for (const OrganisationKind& kind : kEnterpriseKinds) totalWeight += kind.inTown;
    while (source_.organisationLines.size() < options_.organisationLines &&
           source_.organisations.size() < kOrganisationLimit) {
      // Draws by inTown weight among the enterprise kinds; totalWeight must be positive.
      int pick = random_.Between(0, totalWeight - 1);
      const OrganisationKind* kind = &kEnterpriseKinds[0];
      for (const OrganisationKind& k : kEnterpriseKinds) {
        if (pick < k.inTown) {
          kind = &k;
          break;
        }
        pick -= k.inTown;
      }
      AddOrganisation(*kind, random_.Percent(70) ? town_ : random_.Pick(villages_));
    }
    // Past the organisation limit, the remaining lines go to organisations that exist.
    while (source_.organisationLines.size() < options_.organisationLines) {
      // Needs at least one organisation.
      const std::size_t o = random_.Below(source_.organisations.size());
      AddLines(source_.organisations[o], *organisationKind_[o], *organisationLocality_[o], 1);
    }
  }

  void BreakSomeOrganisationReferences() {
    auto& lines = source_.organisationLines;
    if (lines.size() >= 10) {
      lines[lines.size() / 3].organisationId = kUndefinedOrganisation;
      lines[lines.size() / 3 + 1].organisationId = kUndefinedOrganisation;
      for (std::size_t k = 0; k < 3; ++k) {
        lines[lines.size() / 2 + 2 * k].departmentId = kUndefinedDepartment;
      }
    }
    if (source_.organisations.size() >= 2) {
      source_.organisations[source_.organisations.size() / 2].streetId =
          kUndefinedOrganisationStreet;
    }
  }

  template <typename Row>
  static void SortByPhone(std::vector<Row>& rows) {
    // Stable, so people sharing a phone keep their insertion order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.phone < b.phone; });
  }

  TownOptions options_;
  Random random_;
  NumberPool numbers_;
  DirectorySource source_;
  LocalityPlan town_;
  std::vector<LocalityPlan> villages_;
  std::map<std::string, std::uint16_t, std::less<>> departmentIds_;
  std::map<std::string, int> quotedUses_;
  std::map<std::string, int> runningNumbers_;
  std::vector<const LocalityPlan*> organisationLocality_;
  std::vector<const OrganisationKind*> organisationKind_;
};

}  // namespace

DirectorySource GenerateTown(const TownOptions& options) {
  // Checked before building, so the fill loops never exceed the directory's capacity.
  if (options.residents > kFlatEntryCapacity) {
    throw std::invalid_argument("at most " + std::to_string(kFlatEntryCapacity) +
                                " residential entries fit the directory");
  }
  if (options.organisationLines > kOrgEntryCapacity) {
    throw std::invalid_argument("at most " + std::to_string(kOrgEntryCapacity) +
                                " organisation lines fit the directory");
  }
  return TownBuilder(options).Build();
}

}  // namespace vd::dialumdb
