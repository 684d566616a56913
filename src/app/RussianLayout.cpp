#include "app/RussianLayout.h"

#include <array>
#include <string_view>

namespace vd::app {

namespace {

// One physical key: its X keycode, the Latin characters it types without and with Shift, and the
// Russian layout's characters for the same two states.
struct KeyCap {
  std::uint8_t keycode;
  char latin, latinShifted;
  char16_t russian, russianShifted;
};

constexpr std::array<KeyCap, 34> kKeys = {{
    {24, 'q', 'Q', u'й', u'Й'}, {25, 'w', 'W', u'ц', u'Ц'},  {26, 'e', 'E', u'у', u'У'},
    {27, 'r', 'R', u'к', u'К'}, {28, 't', 'T', u'е', u'Е'},  {29, 'y', 'Y', u'н', u'Н'},
    {30, 'u', 'U', u'г', u'Г'}, {31, 'i', 'I', u'ш', u'Ш'},  {32, 'o', 'O', u'щ', u'Щ'},
    {33, 'p', 'P', u'з', u'З'}, {34, '[', '{', u'х', u'Х'},  {35, ']', '}', u'ъ', u'Ъ'},
    {38, 'a', 'A', u'ф', u'Ф'}, {39, 's', 'S', u'ы', u'Ы'},  {40, 'd', 'D', u'в', u'В'},
    {41, 'f', 'F', u'а', u'А'}, {42, 'g', 'G', u'п', u'П'},  {43, 'h', 'H', u'р', u'Р'},
    {44, 'j', 'J', u'о', u'О'}, {45, 'k', 'K', u'л', u'Л'},  {46, 'l', 'L', u'д', u'Д'},
    {47, ';', ':', u'ж', u'Ж'}, {48, '\'', '"', u'э', u'Э'}, {49, '`', '~', u'ё', u'Ё'},
    {52, 'z', 'Z', u'я', u'Я'}, {53, 'x', 'X', u'ч', u'Ч'},  {54, 'c', 'C', u'с', u'С'},
    {55, 'v', 'V', u'м', u'М'}, {56, 'b', 'B', u'и', u'И'},  {57, 'n', 'N', u'т', u'Т'},
    {58, 'm', 'M', u'ь', u'Ь'}, {59, ',', '<', u'б', u'Б'},  {60, '.', '>', u'ю', u'Ю'},
    {61, '/', '?', u'.', u','},
}};

const KeyCap* ByKeycode(std::uint32_t keycode) {
  for (const KeyCap& k : kKeys)
    if (k.keycode == keycode) return &k;
  return nullptr;
}

const KeyCap* ByCharacter(char16_t c) {
  for (const KeyCap& k : kKeys)
    if (k.latin == c || k.latinShifted == c) return &k;
  return nullptr;
}

// Shift is read from what the layout typed: a capital or a shifted symbol.
bool LooksShifted(char16_t c) {
  if (c >= u'A' && c <= u'Z') return true;
  return std::u16string_view(u"{}:\"~<>?").find(c) != std::u16string_view::npos;
}

}  // namespace

std::optional<char16_t> RussianForKey(std::uint32_t x11Keycode, char16_t typed) {
  // Only keys that typed printable ASCII come from a Latin layout; Cyrillic, control keys and
  // digits pass untouched.
  if (typed < 0x21 || typed > 0x7E || (typed >= u'0' && typed <= u'9')) return std::nullopt;
  // A known keycode decides alone: the keypad's / (another keycode) stays a slash.
  const KeyCap* key = x11Keycode != 0 ? ByKeycode(x11Keycode) : ByCharacter(typed);
  if (key == nullptr) return std::nullopt;
  return LooksShifted(typed) ? key->russianShifted : key->russian;
}

}  // namespace vd::app
