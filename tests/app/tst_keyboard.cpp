// The search fields: upper case as typed, the code page's characters only, their length limits,
// and the Russian keyboard option working from the physical key.
#include <QKeyEvent>
#include <QTest>

#include "FakeDirectory.h"
#include "WindowTestHelpers.h"
#include "app/KeyMappingApplication.h"
#include "app/RussianLayout.h"
#include "app/SearchEdit.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// A key as the window system delivers it: the text the current layout gave and the key's X code.
void PressKey(QWidget* w, const QString& text, quint32 keycode,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const int key = text.isEmpty() ? 0 : text.at(0).toUpper().unicode();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, keycode, 0, 0, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, keycode, 0, 0, text);
  QApplication::sendEvent(w, &release);
}

// The US layout's keys row by row, each with its X keycode, what it types without and with Shift,
// and what the field must show for it with the Russian keyboard option on.
struct KeyRow {
  const char* name;
  quint32 firstKeycode;
  const char* latin;
  const char* latinShifted;
  const char* russian;
  const char* russianShifted;
};
constexpr KeyRow kKeyRows[] = {
    {"digits", 10, "1234567890-=", "!@#$%^&*()_+", "1234567890-=", "!\"№;%:?*()_+"},
    {"upper letters", 24, "qwertyuiop[]", "QWERTYUIOP{}", "ЙЦУКЕНГШЩЗХЪ", "ЙЦУКЕНГШЩЗХЪ"},
    {"middle letters", 38, "asdfghjkl;'`", "ASDFGHJKL:\"~", "ФЫВАПРОЛДЖЭЁ", "ФЫВАПРОЛДЖЭЁ"},
    {"backslash", 51, "\\", "|", "&", "/"},
    {"lower letters", 52, "zxcvbnm,./", "ZXCVBNM<>?", "ЯЧСМИТЬБЮ.", "ЯЧСМИТЬБЮ,"},
};

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void russianForKey_data();
  void russianForKey();
  void everyKeyWithAndWithoutShift_data();
  void everyKeyWithAndWithoutShift();
  void wildcardQueryTypedOnLatinKeys();
  void fieldMapsKeysOnlyWithTheOptionOn_data();
  void fieldMapsKeysOnlyWithTheOptionOn();
  void fieldForcesUpperCaseAndTheCodePage();
  void fieldLimitsItsLength();
  void windowFieldsFollowTheSetting();
  void applicationHandsOnTheRussianKey_data();
  void applicationHandsOnTheRussianKey();
};

void KeyboardTest::russianForKey_data() {
  QTest::addColumn<uint>("keycode");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("want");  // empty: the text stays as typed
  QTest::newRow("q by scan code") << 24u << "q"
                                  << "й";
  QTest::newRow("Q shifted") << 24u << "Q"
                             << "Й";
  QTest::newRow("AZERTY a on the q key") << 24u << "a"
                                         << "й";
  QTest::newRow("[ key") << 34u << "["
                         << "х";
  QTest::newRow("] key") << 35u << "]"
                         << "ъ";
  QTest::newRow("; key") << 47u << ";"
                         << "ж";
  QTest::newRow("' key") << 48u << "'"
                         << "э";
  QTest::newRow(", key") << 59u << ","
                         << "б";
  QTest::newRow(". key") << 60u << "."
                         << "ю";
  QTest::newRow("` key") << 49u << "`"
                         << "ё";
  QTest::newRow("/ key") << 61u << "/"
                         << ".";
  QTest::newRow("/ key shifted") << 61u << "?"
                                 << ",";
  QTest::newRow("m key") << 58u << "m"
                         << "ь";
  QTest::newRow("digit stays") << 11u << "2"
                               << "";
  QTest::newRow("& on the 7 key is the Russian ?") << 16u << "&"
                                                   << "?";
  QTest::newRow("* on the 8 key stays") << 17u << "*"
                                        << "";
  QTest::newRow("keypad slash stays") << 106u << "/"
                                      << "";
  QTest::newRow("Cyrillic already") << 24u << "й"
                                    << "";
  QTest::newRow("no scan code: by character") << 0u << "w"
                                              << "ц";
  QTest::newRow("no scan code: semicolon") << 0u << ";"
                                           << "ж";
  QTest::newRow("no scan code: question mark") << 0u << "?"
                                               << ",";
  QTest::newRow("no scan code: ampersand is Shift+7") << 0u << "&"
                                                      << "?";
  QTest::newRow("no scan code: backslash gives &") << 0u << "\\"
                                                   << "&";
  QTest::newRow("AZERTY & on the 1 key") << 10u << "&"
                                         << "1";
  QTest::newRow("AZERTY e-acute on the 2 key") << 11u << "é"
                                               << "2";
  QTest::newRow("blank stays") << 65u << " "
                               << "";
}

void KeyboardTest::russianForKey() {
  QFETCH(uint, keycode);
  QFETCH(QString, typed);
  QFETCH(QString, want);
  const auto got = RussianForKey(keycode, typed.at(0).unicode());
  if (want.isEmpty()) {
    QVERIFY(!got.has_value());
  } else {
    QVERIFY(got.has_value());
    QCOMPARE(QString(QChar(*got)), want);
  }
}

void KeyboardTest::everyKeyWithAndWithoutShift_data() {
  QTest::addColumn<uint>("keycode");
  QTest::addColumn<QString>("latin");  // unshifted, then shifted
  QTest::addColumn<QString>("want");   // what the field shows for the two
  for (const KeyRow& row : kKeyRows) {
    const QString latin = QString::fromUtf8(row.latin);
    const QString latinShifted = QString::fromUtf8(row.latinShifted);
    const QString russian = QString::fromUtf8(row.russian);
    const QString russianShifted = QString::fromUtf8(row.russianShifted);
    for (int i = 0; i < latin.size(); ++i) {
      QTest::addRow("%s %s", row.name, qPrintable(latin.mid(i, 1)))
          << row.firstKeycode + uint(i) << QString(latin.at(i)) + latinShifted.at(i)
          << QString(russian.at(i)) + russianShifted.at(i);
    }
  }
}

// Every key of the main block, with and without Shift, both from its X keycode and, without
// keycodes, from the character the Latin layout typed; the field keeps what the layout gives.
void KeyboardTest::everyKeyWithAndWithoutShift() {
  QFETCH(uint, keycode);
  QFETCH(QString, latin);
  QFETCH(QString, want);
  for (const bool x11Codes : {true, false}) {
    SearchEdit edit(10);
    edit.setRussianKeyboard([] { return true; });
    edit.setScanCodesAreX11(x11Codes);
    PressKey(&edit, latin.mid(0, 1), keycode);
    PressKey(&edit, latin.mid(1, 1), keycode, Qt::ShiftModifier);
    QCOMPARE(edit.text(), want);
  }
}

// The query from the report: the ? wildcard and the & anchors typed without leaving the Latin
// layout, as a user who reads the table would type them.
void KeyboardTest::wildcardQueryTypedOnLatinKeys() {
  SearchEdit edit(30);
  edit.setRussianKeyboard([] { return true; });
  edit.setScanCodesAreX11(true);
  const std::tuple<const char*, quint32, bool> keys[] = {
      {"\\", 51, false}, {"b", 56, false}, {"d", 40, false}, {"f", 41, false},
      {"y", 29, false},  {"&", 16, true},  {"d", 40, false}, {"\\", 51, false}};
  for (const auto& [text, code, shift] : keys)
    PressKey(&edit, QString::fromLatin1(text), code, shift ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(edit.text(), QStringLiteral("&ИВАН?В&"));
}

void KeyboardTest::fieldMapsKeysOnlyWithTheOptionOn_data() {
  QTest::addColumn<bool>("optionOn");
  QTest::addColumn<bool>("x11Codes");
  QTest::addColumn<QString>("want");
  // The keys typed: g h b d on a Latin layout with their X codes, then 7 shifted.
  QTest::newRow("on, X codes") << true << true << "ПРИВ?";
  QTest::newRow("on, by character") << true << false << "ПРИВ?";
  QTest::newRow("off") << false << true << "GHBD&";
}

void KeyboardTest::fieldMapsKeysOnlyWithTheOptionOn() {
  QFETCH(bool, optionOn);
  QFETCH(bool, x11Codes);
  QFETCH(QString, want);
  SearchEdit edit(30);
  edit.setRussianKeyboard([optionOn] { return optionOn; });
  edit.setScanCodesAreX11(x11Codes);
  const std::pair<const char*, quint32> keys[] = {
      {"g", 42}, {"h", 43}, {"b", 56}, {"d", 40}, {"&", 16}};
  for (const auto& [text, code] : keys) PressKey(&edit, QString::fromLatin1(text), code);
  QCOMPARE(edit.text(), want);
}

void KeyboardTest::fieldForcesUpperCaseAndTheCodePage() {
  SearchEdit edit(50);
  TypeText(&edit, QStringLiteral("иёaß漢-"));
  QCOMPARE(edit.text(), QStringLiteral("ИЁA-"));
  edit.clear();
  edit.insert(QStringLiteral("лесная ул.漢 1"));  // as a paste arrives
  QCOMPARE(edit.text(), QStringLiteral("ЛЕСНАЯ УЛ. 1"));
}

void KeyboardTest::fieldLimitsItsLength() {
  Harness h;
  const std::pair<const char*, int> limits[] = {
      {"FlatSur", 30}, {"FlatIni", 5},   {"FlatPhone", 10}, {"FlatAdr", 50},    {"OrgName", 50},
      {"OrgDep", 50},  {"OrgPhone", 10}, {"OrgAddr", 50},   {"PhonePhone", 10}, {"CodesTown", 50}};
  for (const auto& [name, limit] : limits) {
    auto* edit = h.form->findChild<SearchEdit*>(QLatin1String(name));
    QVERIFY2(edit != nullptr, name);
    QCOMPARE(edit->maxLength(), limit);
    edit->insert(QString(limit + 5, QChar(u'ж')));
    QCOMPARE(edit->text(), QString(limit, QChar(u'Ж')));
  }
}

void KeyboardTest::windowFieldsFollowTheSetting() {
  Harness h({{"SkinNum", 1}, {"RussianKb", 1}});
  h.Start();
  QVERIFY(h.form->LayoutTimer->isActive());
  auto* sur = h.form->findChild<SearchEdit*>(QStringLiteral("FlatSur"));
  sur->setScanCodesAreX11(true);
  PressKey(sur, QStringLiteral("b"), 56);
  QCOMPARE(sur->text(), QStringLiteral("И"));
  // Switching the option off changes nothing already typed; new keys come as typed.
  h.form->ButtonBarItemClick(4);
  h.form->SettingsPage->russKbCheck()->setChecked(false);
  QCOMPARE(h.form->settings().RussianKb, 0u);
  PressKey(sur, QStringLiteral("b"), 56);
  QCOMPARE(sur->text(), QStringLiteral("ИB"));
}

void KeyboardTest::applicationHandsOnTheRussianKey_data() {
  QTest::addColumn<bool>("optionOn");
  QTest::addColumn<QString>("seen");
  QTest::newRow("on") << true << QStringLiteral("коВАЛЕВ");
  QTest::newRow("off") << false << QStringLiteral("rjDFKTD");
}

// The application's event filters (the accessibility bridge, which tells the screen reader what
// was typed, is one) already see the Russian letter and its key code in the window system's own
// event, and so does the field.
void KeyboardTest::applicationHandsOnTheRussianKey() {
  QFETCH(bool, optionOn);
  QFETCH(QString, seen);
  SearchEdit edit(30);
  edit.setRussianKeyboard([optionOn] { return optionOn; });
  edit.setScanCodesAreX11(false);

  struct Watcher : QObject {
    QWidget* field = nullptr;
    QString texts;
    QList<int> keys;
    bool allSpontaneous = true;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched == field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        texts += key->text();
        keys.append(key->key());
        allSpontaneous = allSpontaneous && event->spontaneous();
      }
      return false;
    }
  } watcher;
  watcher.field = &edit;
  qApp->installEventFilter(&watcher);
  // КОВАЛЕВ on Latin keys, its first two typed in lower case.
  QTest::keyClicks(&edit, QStringLiteral("rjDFKTD"));
  qApp->removeEventFilter(&watcher);

  QCOMPARE(watcher.texts, seen);
  QList<int> wantKeys;
  for (const QChar c : seen) wantKeys.append(c.toUpper().unicode());
  QCOMPARE(watcher.keys, wantKeys);
  QVERIFY(watcher.allSpontaneous);
  QCOMPARE(edit.text(), seen.toUpper());
}

// The program's own application object, which maps the keys of the Russian keyboard option.
int main(int argc, char** argv) {
  KeyMappingApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  KeyboardTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_keyboard.moc"
