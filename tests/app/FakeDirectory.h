// A small directory for window tests: a handful of entries, plain "contains" matching and the two
// orders, with counters that show which searches the window ran.
#pragma once

#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/DirectoryService.h"
#include "app/Help.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "common/Cp1251.h"
#include "directory/LetterMatching.h"

namespace vd::app::test {

// W turns a UTF-8 literal from a test into the CP1251 text the directory interface carries, and Q
// turns such text back into a QString to compare with what the window shows.
inline std::string W(const char* utf8) {
  return Utf8ToCp1251(utf8).value();
}
inline QString Q(const std::string& cp1251) {
  return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

// Phones are unsigned numbers, so sorting orders them by value, while matching works on their
// decimal text.
struct FakeFlat {
  unsigned phone;
  std::string surname, initials, address;
};
struct FakeOrg {
  unsigned phone;
  std::string name, department, address;
};
struct FakeCode {
  std::string region, settlement, mask;
};

// Each Run*Search fills a result vector with indices into the entry tables, and the *Row methods
// read row r through that vector. A row is therefore valid only after the matching search and
// until the next one.
class FakeDirectory final : public DirectoryService {
 public:
  FakeDirectory() {
    flats_ = {{21234, W("ИВАНОВ"), W("ИП"), W("ГОРОД, ЛЕСНАЯ 1")},
              {22345, W("ИВАНОВА"), W("АБ"), W("ГОРОД, ЛЕСНАЯ 2")},
              {30001, W("ПЕТРОВ"), W("СС"), W("ГОРОД, МИРА 5")},
              {41234, W("СИДОРОВ"), W("ИВ"), W("СЕЛО, ПОЛЕВАЯ 3")}};
    orgs_ = {{1234, W("БАНК"), W("АДМИНИСТРАЦИЯ"), W("ГОРОД, МИРА 1")},
             {21000, W("АПТЕКА"), W("ЗАВЕДУЮЩАЯ"), W("ГОРОД, ЛЕСНАЯ 7")},
             {35000, W("БОЛЬНИЦА"), W("БУХГАЛТЕРИЯ"), W("ГОРОД, ПОЛЕВАЯ 9")}};
    // As the built-in table writes them: Cyrillic placeholders in the first rows, Latin after.
    codes_ = {{W("БРЕСТСКАЯ"), W("БРЕСТ"), W("( 0 ) 162 хххххх")},
              {W("ГОМЕЛЬСКАЯ"), W("ГОМЕЛЬ"), W("( 0 ) 232 xxxxxx")},
              {W("МИНСКАЯ"), W("БОРИСОВ"), W("( 0 ) 1777 xxxxx")}};
  }

  // Enough people to fill more than a screen: ЖИТЕЛЬ with numbers from 50000 up.
  void AddResidents(int count) {
    for (int i = 0; i < count; ++i)
      flats_.push_back({50000u + unsigned(i), W("ЖИТЕЛЬ"), W("АА"), W("ПОСЁЛОК, ДАЛЬНЯЯ УЛИЦА 1")});
  }

  // onLoad runs before any failure is thrown, so a test can look at the window in the middle of
  // loading. A set failure leaves loaded false, and every later search still counts but finds
  // nothing.
  void LoadDatabase() override {
    ++loads;
    if (onLoad) onLoad();
    if (failure) throw *failure;
    loaded = true;
  }

  // The mode is read once, when the search starts. Mode 2 orders rows by surname and then
  // initials; any other mode orders them by phone. With no filters the default order is 21234,
  // 22345, 30001, 41234.
  std::size_t RunFlatSearch(const FlatFields& f) override {
    const int mode = flatMode;
    ++flatSearches;
    lastFlatMode = mode;
    flatResult_.clear();
    if (loaded)
      for (std::size_t i = 0; i < flats_.size(); ++i) {
        const FakeFlat& e = flats_[i];
        if (Has(e.surname, f.surname) && Has(e.initials, f.initials) &&
            Has(std::to_string(e.phone), f.phone) && Has(e.address, f.address))
          flatResult_.push_back(i);
      }
    std::sort(flatResult_.begin(), flatResult_.end(), [&](std::size_t a, std::size_t b) {
      if (mode == 2)
        return flats_[a].surname + flats_[a].initials < flats_[b].surname + flats_[b].initials;
      return flats_[a].phone < flats_[b].phone;
    });
    return flatResult_.size();
  }

  // Mode 2 orders rows by name, mode 3 by department, and any other mode by phone.
  std::size_t RunOrgSearch(const OrgFields& f) override {
    const int mode = orgMode;
    ++orgSearches;
    lastOrgMode = mode;
    orgResult_.clear();
    if (loaded)
      for (std::size_t i = 0; i < orgs_.size(); ++i) {
        const FakeOrg& o = orgs_[i];
        if (Has(o.name, f.name) && Has(o.department, f.department) &&
            Has(std::to_string(o.phone), f.phone) && Has(o.address, f.address))
          orgResult_.push_back(i);
      }
    std::sort(orgResult_.begin(), orgResult_.end(), [&](std::size_t a, std::size_t b) {
      if (mode == 2) return orgs_[a].name < orgs_[b].name;
      if (mode == 3) return orgs_[a].department < orgs_[b].department;
      return orgs_[a].phone < orgs_[b].phone;
    });
    return orgResult_.size();
  }

  int SortMode(SortedList list) const override {
    return list == SortedList::Flat ? flatMode : orgMode;
  }
  // Flats take columns 1 to 2 and organisations 1 to 3. A column outside that range returns false
  // and leaves the mode unchanged.
  bool SetSortMode(SortedList list, int column) override {
    if (column < 1 || column > (list == SortedList::Flat ? 2 : 3)) return false;
    (list == SortedList::Flat ? flatMode : orgMode) = column;
    return true;
  }

  // Results share one index space: values below flats_.size() are flats, and the values above them
  // are organisations shifted by that size. Query "1234" matches flats 0 and 3 and organisation 0
  // (index 4); sorting by phone gives 4, 0, 3 (1234, 21234, 41234).
  std::size_t RunPhoneSearch(const std::string& phone) override {
    ++phoneSearches;
    phoneResult_.clear();
    if (loaded) {
      for (std::size_t i = 0; i < flats_.size(); ++i)
        if (Has(std::to_string(flats_[i].phone), phone)) phoneResult_.push_back(i);
      for (std::size_t j = 0; j < orgs_.size(); ++j)
        if (Has(std::to_string(orgs_[j].phone), phone)) phoneResult_.push_back(flats_.size() + j);
    }
    std::sort(phoneResult_.begin(), phoneResult_.end(),
              [&](std::size_t a, std::size_t b) { return PhoneOf(a) < PhoneOf(b); });
    // phoneExtra is added to the count the window sees, but not to the stored results.
    return phoneResult_.size() + phoneExtra;
  }

  // Only the settlement is matched, and the rows keep table order because nothing sorts them.
  std::size_t RunCodesSearch(const std::string& town) override {
    ++codesSearches;
    codesResult_.clear();
    if (loaded)
      for (std::size_t i = 0; i < codes_.size(); ++i)
        if (Has(codes_[i].settlement, town)) codesResult_.push_back(i);
    return codesResult_.size();
  }

  RowTexts FlatRow(std::size_t r) const override {
    const FakeFlat& e = flats_.at(flatResult_.at(r));
    return {std::to_string(e.phone), e.surname + " " + e.initials, e.address};
  }
  RowTexts OrgRow(std::size_t r) const override {
    const FakeOrg& o = orgs_.at(orgResult_.at(r));
    return {std::to_string(o.phone), o.name, o.department, o.address};
  }
  RowTexts PhoneRow(std::size_t r) const override {
    // Rows past the real results are made up, with the row number as the phone, so the window can
    // fill every row the inflated count promises.
    if (r >= phoneResult_.size()) return {std::to_string(r), "X", "Y"};
    const std::size_t v = phoneResult_.at(r);
    if (v < flats_.size()) return FlatRowOf(v);
    const FakeOrg& o = orgs_.at(v - flats_.size());
    // In the phone list an organisation shows its department in parentheses after the name.
    return {std::to_string(o.phone), o.name + " ( " + o.department + " )", o.address};
  }
  RowTexts CodesRow(std::size_t r) const override {
    const FakeCode& c = codes_.at(codesResult_.at(r));
    return {c.region, c.settlement, c.mask};
  }
  void SetExactLetters(bool exact) override { exactLetters = exact; }
  // No edition is reported until a load has succeeded, even when one is set.
  std::optional<Edition> CarriedEdition() const override { return loaded ? edition : std::nullopt; }
  std::span<const std::uint8_t> HelpImage() const override {
    // The span points into help, so it stays usable only while that string is not changed.
    return {reinterpret_cast<const std::uint8_t*>(help.data()), help.size()};
  }

  int loads = 0, flatSearches = 0, orgSearches = 0, phoneSearches = 0, codesSearches = 0;
  int lastFlatMode = 0, lastOrgMode = 0;
  // Both lists start in mode 1, phone order.
  int flatMode = 1, orgMode = 1;
  // Rows the reverse look-up reports beyond the real ones, to reach its cap.
  std::size_t phoneExtra = 0;
  bool loaded = false;
  std::optional<Edition> edition;  // what the loaded directory names
  bool exactLetters = false;
  std::optional<UserFacingError> failure;
  std::function<void()> onLoad;
  std::string help = "<html><body><h1>Help</h1></body></html>";

 private:
  // An empty query matches every entry. With exactLetters set, the bytes must appear as they are;
  // otherwise both sides go through FoldedYo before the search.
  bool Has(const std::string& text, const std::string& query) const {
    if (query.empty()) return true;
    if (exactLetters) return text.find(query) != std::string::npos;
    return FoldedYo(text).find(FoldedYo(query)) != std::string::npos;
  }
  // Decodes an index from the phone results' shared index space back to the phone of its flat or
  // organisation.
  unsigned PhoneOf(std::size_t v) const {
    return v < flats_.size() ? flats_[v].phone : orgs_[v - flats_.size()].phone;
  }
  RowTexts FlatRowOf(std::size_t i) const {
    const FakeFlat& e = flats_.at(i);
    return {std::to_string(e.phone), e.surname + " " + e.initials, e.address};
  }

  std::vector<FakeFlat> flats_;
  std::vector<FakeOrg> orgs_;
  std::vector<FakeCode> codes_;
  std::vector<std::size_t> flatResult_, orgResult_, phoneResult_, codesResult_;
};

// Settings kept in memory; can be told to refuse every write.
class FakeSettingsStore final : public SettingsStore {
 public:
  std::optional<std::uint32_t> ReadDword(std::string_view name) override {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  // A write is counted and logged even when failWrites refuses it; a refused write leaves values
  // unchanged.
  bool WriteDword(std::string_view name, std::uint32_t value) override {
    ++writes;
    log.emplace_back(name);
    if (failWrites) return false;
    values[std::string(name)] = value;
    return true;
  }
  std::map<std::string, std::uint32_t> values;
  std::vector<std::string> log;  // the names written, in order
  int writes = 0;
  bool failWrites = false;
};

// Remembers the paths it was asked to open instead of starting a viewer.
class RecordingHelpOpener final : public HelpOpener {
 public:
  void Open(const QString& path) override { opened.append(path); }
  QStringList opened;
};

// A window on fakes: the directory, the settings store, the help opener and the two endings.
struct Harness {
  // stored seeds the settings store before the window reads it. form and splash are declared last,
  // so they are destroyed before the fakes their pointers reach.
  explicit Harness(std::map<std::string, std::uint32_t> stored = {}, QString helpFolder = {})
      : helpDir(std::move(helpFolder)) {
    store.values = std::move(stored);
    FormServices s;
    s.directory = &dir;
    s.settings = &store;
    s.help = &help;
    // Each failure is recorded together with whether the splash was visible at that moment. splash
    // can still be null if the callback runs before the splash is made.
    s.loadFailed = [this](const UserFacingError& e) {
      failures.push_back(e);
      splashShownAtFailure = splash != nullptr && splash->isVisible();
    };
    // Termination is only counted, so the test process keeps running.
    s.terminate = [this] { ++terminations; };
    s.helpDirectory = helpDir;
    form = std::make_unique<TSingleForm>(s);
    splash = std::make_unique<TSplashForm>();
    form->setSplash(splash.get());
  }
  // Shows the window and runs the start sequence to its end without waiting for the start timer
  // (the start-up test waits for the real one).
  void Start() {
    form->show();
    // Showing the window must start StartTimer; if it does not, QVERIFY fails the test and returns
    // from Start.
    QVERIFY(form->StartTimer->isActive());
    form->StartTimer->stop();
    // Stopping the timer before calling its slot makes the start sequence run exactly once, right
    // away.
    form->StartTimerTimer();
  }

  QString helpDir;
  FakeDirectory dir;
  FakeSettingsStore store;
  RecordingHelpOpener help;
  std::vector<UserFacingError> failures;
  bool splashShownAtFailure = false;
  int terminations = 0;
  std::unique_ptr<TSingleForm> form;
  std::unique_ptr<TSplashForm> splash;
};

}  // namespace vd::app::test
