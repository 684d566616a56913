// Where no input layout can be forced for the process, the search fields do what the Russian layout
// would: a key typed in a Latin layout yields the letter printed on that key in the Russian ЙЦУКЕН
// layout. Digits and the symbols above them stay as typed, so & and * keep working in queries.
#pragma once

#include <cstdint>
#include <optional>

namespace vd::app {

// x11Keycode: the key's native code under X (the same for q and й), 0 when unknown; the key is then
// recognised by the Latin character it typed. typed: the character the current layout produced.
// Returns the Russian layout's character for that key, or nullopt when the text stays as typed.
std::optional<char16_t> RussianForKey(std::uint32_t x11Keycode, char16_t typed);

}  // namespace vd::app
