/*
 * Picks the Alt letter of each caption and maps an Alt keystroke to the Russian letter on its key.
 * WithMnemonics walks the captions in order, sharing one set of letters already taken, compared in
 * upper case; RussianLetterWithAlt recovers the typed Latin letter and asks RussianForKey for that
 * key's Russian letter.
 */
#include "app/CaptionMnemonics.h"

#include <QKeyEvent>
#include <QSet>

#include "app/RussianLayout.h"

namespace vd::app {

namespace {

// Upper case of the first letter, or a null QChar when the caption has no letter.
QChar FirstLetter(const QString& caption) {
  for (const QChar c : caption)
    if (c.isLetter()) return c.toUpper();
  return {};
}

}  // namespace

std::vector<QString> WithMnemonics(const std::vector<QString>& captions) {
  QSet<QChar> taken;
  std::vector<QString> marked;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // Rebuilt for each caption from the captions still to come.
    QSet<QChar> wantedLater;
    for (std::size_t later = i + 1; later < captions.size(); ++later)
      wantedLater.insert(FirstLetter(captions[later]));
    const QString& caption = captions[i];
    qsizetype at = -1;
    for (qsizetype p = 0; p < caption.size() && at < 0; ++p) {
      const QChar letter = caption[p].toUpper();
      if (!caption[p].isLetter() || taken.contains(letter)) continue;
      // The first letter is the caption's own; the others give way to later captions' first.
      const bool first = letter == FirstLetter(caption) && caption.indexOf(caption[p]) == p;
      // For ДОМ, ДОЛГ, ОФИС: ДОМ takes Д; for ДОЛГ, Д is taken and О is wanted by ОФИС, so Л is
      // chosen; ОФИС then takes О.
      if (first || !wantedLater.contains(letter)) at = p;
    }
    QString text = caption;
    if (at >= 0) {
      taken.insert(caption[at].toUpper());
      text.insert(at, u'&');
    }
    marked.push_back(text);
  }
  return marked;
}

QChar RussianLetterWithAlt(const QKeyEvent& event, bool scanCodesAreX11) {
  const Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::MetaModifier;
  if (!(event.modifiers() & Qt::AltModifier) || (event.modifiers() & others)) return {};
  // With Alt held some systems send no text; the key's code then names the Latin letter.
  char16_t typed = event.text().size() == 1 ? event.text().at(0).unicode() : u'\0';
  if (typed == u'\0' && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
    typed = static_cast<char16_t>(u'a' + (event.key() - Qt::Key_A));
  if (typed == u'\0') return {};
  // Without X keycodes, 0 goes to RussianForKey with the typed Latin letter alone.
  const std::uint32_t keycode = scanCodesAreX11 ? event.nativeScanCode() : 0;
  const auto russian = RussianForKey(keycode, typed);
  if (!russian || !QChar(*russian).isLetter()) return {};
  return QChar(*russian).toUpper();
}

}  // namespace vd::app
