/*
 * Reads and writes the remembered look and keyboard choice through a SettingsStore, checking
 * ranges on load.
 */
#include "app/Settings.h"

namespace vd::app {

Settings LoadSettings(SettingsStore& store) {
  const auto skin = store.ReadDword("SkinNum");
  const auto russian = store.ReadDword("RussianKb");
  Settings s;
  const auto exactYo = store.ReadDword(kExactYoValue);
  // Read apart from the pair: only a stored 1 turns it on.
  s.ExactYo = exactYo && *exactYo == 1 ? 1 : 0;
  if (!skin || !russian) return s;
  // 0 or anything above kLookCount, e.g. 7, falls back to look 1.
  s.SkinNum = (*skin == 0 || *skin > kLookCount) ? 1 : *skin;
  s.RussianKb = *russian > 1 ? 1 : *russian;
  return s;
}

void SaveSettings(SettingsStore& store, const Settings& settings) {
  if (!store.WriteDword("SkinNum", settings.SkinNum)) return;
  store.WriteDword("RussianKb", settings.RussianKb);
}

}  // namespace vd::app
