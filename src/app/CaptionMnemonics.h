// Alt and a letter of a field's caption take the keyboard to that field, as in any desktop form.
#pragma once

#include <QString>
#include <vector>

class QKeyEvent;

namespace vd::app {

// The captions of one page's fields, in their order, each with an & before the letter that Alt
// takes it by. Each caption gets its own first letter where no caption before it took that
// letter; otherwise its next letter that is neither taken nor the first letter of a caption after
// it, so that every caption keeps the letter people guess first where it can. Only letters are
// chosen: Alt and the digits belong to the navigation bar. A caption without a free letter gets
// none.
std::vector<QString> WithMnemonics(const std::vector<QString>& captions);

// The captions' letters are Russian. Typed with Alt in a Latin layout, the key a letter is printed
// on gives a Latin letter instead: this is the Russian letter (upper case) of the key `event` came
// from, or a null character where the key has none or the event is no Alt and letter.
// scanCodesAreX11: the event's native scan code is an X keycode, which names the key in any layout.
QChar RussianLetterWithAlt(const QKeyEvent& event, bool scanCodesAreX11);

}  // namespace vd::app
