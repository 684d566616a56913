// The search fields: upper case as typed, the code page's characters only, their length limits,
// and the Russian keyboard option working from the physical key.
#include <QKeyEvent>
#include <QTest>

#include "FakeDirectory.h"
#include "app/RussianLayout.h"
#include "app/SearchEdit.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// A key as the window system delivers it: the text the current layout gave and the key's X code.
void PressKey(QWidget* w, const QString& text, quint32 keycode) {
  const int key = text.isEmpty() ? 0 : text.at(0).toUpper().unicode();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keycode, 0, 0, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, keycode, 0, 0, text);
  QApplication::sendEvent(w, &release);
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void russianForKey_data();
  void russianForKey();
  void fieldMapsKeysOnlyWithTheOptionOn_data();
  void fieldMapsKeysOnlyWithTheOptionOn();
  void fieldForcesUpperCaseAndTheCodePage();
  void fieldLimitsItsLength();
  void windowFieldsFollowTheSetting();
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
  QTest::newRow("& on the 7 key stays") << 16u << "&"
                                        << "";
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
  QTest::newRow("no scan code: ampersand") << 0u << "&"
                                           << "";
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

void KeyboardTest::fieldMapsKeysOnlyWithTheOptionOn_data() {
  QTest::addColumn<bool>("optionOn");
  QTest::addColumn<bool>("x11Codes");
  QTest::addColumn<QString>("want");
  // The keys typed: g h b d (24 is q...) on a Latin layout with their X codes, then 7 shifted.
  QTest::newRow("on, X codes") << true << true << "ПРИВ&";
  QTest::newRow("on, by character") << true << false << "ПРИВ&";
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
  for (const QString& ch : {QStringLiteral("и"), QStringLiteral("ё"), QStringLiteral("a"),
                            QStringLiteral("ß"), QStringLiteral("漢"), QStringLiteral("-")}) {
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, ch, Qt::NoModifier);
  }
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

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
