// The settings store of a real session: the registry key "Software\VarnelDialum" of the current
// user on Windows, the user's configuration file of the same organisation elsewhere. Tests name a
// place of their own, so that they never touch the settings of the person running them.
#pragma once

#include <QString>
#include <memory>

#include "app/Settings.h"
#include "platform/SettingsPlace.h"

class QSettings;

namespace vd::app {

// The user's settings where the store keeps them, for the store and for tests that look beneath it.
std::unique_ptr<QSettings> OpenUserSettings(const SettingsPlace& place = UserSettingsPlace());

class QSettingsStore final : public SettingsStore {
 public:
  explicit QSettingsStore(const SettingsPlace& place = UserSettingsPlace());
  ~QSettingsStore() override;
  std::optional<std::uint32_t> ReadDword(std::string_view name) override;
  bool WriteDword(std::string_view name, std::uint32_t value) override;
  // Why the settings cannot be kept (the file is not a regular file), for the user; empty when
  // they can. The store then reads nothing and writes nothing.
  QString Problem() const { return problem_; }

 private:
  std::unique_ptr<QSettings> settings_;
  QString problem_;
  bool typedValues_ = false;  // the store says what type each value is (the registry)
};

}  // namespace vd::app
