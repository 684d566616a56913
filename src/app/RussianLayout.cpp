#include "app/RussianLayout.h"

#include <array>

namespace vd::app {

namespace {

// One physical key: its X keycode, the Latin characters it types without and with Shift on a US
// layout, and the characters the Russian layout gives for the same two states.
struct KeyCap {
  std::uint8_t keycode;
  char latin, latinShifted;
  char16_t russian, russianShifted;
};

// The Russian layout has no &, which every query needs at its ends; it takes the place of the
// backslash, a key next to Enter that no directory text uses, so that it needs no Shift.
constexpr std::array<KeyCap, 47> kKeys = {{
    {10, '1', '!', u'1', u'!'},  {11, '2', '@', u'2', u'"'},  {12, '3', '#', u'3', u'№'},
    {13, '4', '$', u'4', u';'},  {14, '5', '%', u'5', u'%'},  {15, '6', '^', u'6', u':'},
    {16, '7', '&', u'7', u'?'},  {17, '8', '*', u'8', u'*'},  {18, '9', '(', u'9', u'('},
    {19, '0', ')', u'0', u')'},  {20, '-', '_', u'-', u'_'},  {21, '=', '+', u'=', u'+'},
    {24, 'q', 'Q', u'й', u'Й'},  {25, 'w', 'W', u'ц', u'Ц'},  {26, 'e', 'E', u'у', u'У'},
    {27, 'r', 'R', u'к', u'К'},  {28, 't', 'T', u'е', u'Е'},  {29, 'y', 'Y', u'н', u'Н'},
    {30, 'u', 'U', u'г', u'Г'},  {31, 'i', 'I', u'ш', u'Ш'},  {32, 'o', 'O', u'щ', u'Щ'},
    {33, 'p', 'P', u'з', u'З'},  {34, '[', '{', u'х', u'Х'},  {35, ']', '}', u'ъ', u'Ъ'},
    {38, 'a', 'A', u'ф', u'Ф'},  {39, 's', 'S', u'ы', u'Ы'},  {40, 'd', 'D', u'в', u'В'},
    {41, 'f', 'F', u'а', u'А'},  {42, 'g', 'G', u'п', u'П'},  {43, 'h', 'H', u'р', u'Р'},
    {44, 'j', 'J', u'о', u'О'},  {45, 'k', 'K', u'л', u'Л'},  {46, 'l', 'L', u'д', u'Д'},
    {47, ';', ':', u'ж', u'Ж'},  {48, '\'', '"', u'э', u'Э'}, {49, '`', '~', u'ё', u'Ё'},
    {51, '\\', '|', u'&', u'/'}, {52, 'z', 'Z', u'я', u'Я'},  {53, 'x', 'X', u'ч', u'Ч'},
    {54, 'c', 'C', u'с', u'С'},  {55, 'v', 'V', u'м', u'М'},  {56, 'b', 'B', u'и', u'И'},
    {57, 'n', 'N', u'т', u'Т'},  {58, 'm', 'M', u'ь', u'Ь'},  {59, ',', '<', u'б', u'Б'},
    {60, '.', '>', u'ю', u'Ю'},  {61, '/', '?', u'.', u','},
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

bool IsCyrillic(char16_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

}  // namespace

std::optional<char16_t> RussianForKey(std::uint32_t x11Keycode, char16_t typed, bool shiftHeld) {
  // Blanks, control keys and text already typed in a Cyrillic layout pass untouched.
  if (typed < 0x21 || typed == 0x7F || IsCyrillic(typed)) return std::nullopt;
  // A known keycode decides alone, whatever Latin layout produced the character: the keypad's /
  // (another keycode) stays a slash, the 2 of a French layout is still the key of ".
  const KeyCap* key = nullptr;
  if (x11Keycode != 0) {
    key = ByKeycode(x11Keycode);
  } else if (typed <= 0x7E) {
    key = ByCharacter(typed);
  }
  if (key == nullptr) return std::nullopt;
  // Shift shows in the modifiers, or in the character when they were not passed on; Caps Lock
  // gives capitals without Shift, which changes nothing since the fields raise every letter.
  const bool shifted = shiftHeld || typed == static_cast<char16_t>(key->latinShifted) ||
                       (typed >= u'A' && typed <= u'Z');
  const char16_t russian = shifted ? key->russianShifted : key->russian;
  if (russian == typed) return std::nullopt;
  return russian;
}

}  // namespace vd::app
