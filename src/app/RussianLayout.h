// Where no input layout can be forced for the process, the search fields do what the Russian layout
// would: a key typed in a Latin layout yields the letter printed on that key in the Russian ЙЦУКЕН
// layout, and the digit row gives the Russian layout's signs (Shift+2 ", Shift+3 №, Shift+7 ?).
// The & of the queries, which the Russian layout lacks, is on the backslash key.
#pragma once

#include <cstdint>
#include <optional>

namespace vd::app {

// x11Keycode: the key's native code under X (the same for q and й), 0 when unknown; the key is then
// recognised by the Latin character it typed on a US layout. typed: the character the current
// layout produced. shiftHeld: Shift was down. Returns the Russian layout's character for that key
// and Shift state, or nullopt when the text stays as typed.
std::optional<char16_t> RussianForKey(std::uint32_t x11Keycode, char16_t typed,
                                      bool shiftHeld = false);

}  // namespace vd::app
