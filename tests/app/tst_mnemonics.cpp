// The captions' shortcut letters: which letter each caption of a page gets, and which Russian
// letter an Alt key press means in any layout.
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSet>
#include <QTest>

#include "FakeDirectory.h"
#include "WindowTestHelpers.h"
#include "app/CaptionMnemonics.h"

using namespace vd::app;
using namespace vd::app::test;

// Registering std::vector<QString> as a metatype lets it serve as a QTest data column, which
// addColumn and QFETCH need.
Q_DECLARE_METATYPE(std::vector<QString>)

class MnemonicsTest : public QObject {
  Q_OBJECT
 private slots:
  void lettersOfOnePage_data();
  void lettersOfOnePage();
  void everyFieldOfTheWindowHasALetterOfItsOwn();
  void altKeysMeanTheRussianLetterOfTheKey_data();
  void altKeysMeanTheRussianLetterOfTheKey();
};

void MnemonicsTest::lettersOfOnePage_data() {
  QTest::addColumn<std::vector<QString>>("captions");
  QTest::addColumn<std::vector<QString>>("marked");
  QTest::newRow("each its first letter")
      << std::vector<QString>{"Фамилия :", "Имя :", "Улица :"}
      << std::vector<QString>{"&Фамилия :", "&Имя :", "&Улица :"};
  QTest::newRow("a taken first letter: the next free one")
      << std::vector<QString>{"Дом :", "Дробь :"} << std::vector<QString>{"&Дом :", "Д&робь :"};
  // "Район" keeps its first letter Р, so "Дробь" passes over р (its second letter) and takes о.
  QTest::newRow("a later caption's first letter is left to it")
      << std::vector<QString>{"Дом :", "Дробь :", "Район :"}
      << std::vector<QString>{"&Дом :", "Др&обь :", "&Район :"};
  // Letters are compared without case: "улица" takes у, so "Уголок" cannot have У and gets г.
  QTest::newRow("letters are taken whatever their case")
      << std::vector<QString>{"улица", "Уголок"} << std::vector<QString>{"&улица", "У&голок"};
  QTest::newRow("signs and digits are never chosen")
      << std::vector<QString>{"№ 1 дома :"} << std::vector<QString>{"№ 1 &дома :"};
  // "Ад" takes А and "Да" keeps its first letter Д, so "Д" has no letter left and stays unmarked.
  QTest::newRow("no free letter: no mark")
      << std::vector<QString>{"Ад", "Да", "Д"} << std::vector<QString>{"&Ад", "&Да", "Д"};
}

void MnemonicsTest::lettersOfOnePage() {
  QFETCH(std::vector<QString>, captions);
  QFETCH(std::vector<QString>, marked);
  // The whole list is compared at once, because each caption's letter depends on the captions
  // before and after it.
  QCOMPARE(WithMnemonics(captions), marked);
}

// The window's own captions: on each look-up page every field is reached by a letter, and no two
// fields of a page share one.
void MnemonicsTest::everyFieldOfTheWindowHasALetterOfItsOwn() {
  Harness h;
  h.Start();
  for (int item = 0; item < 4; ++item) {
    QSet<int> letters;
    const QList<QLabel*> labels = PageOf(h, item)->findChildren<QLabel*>();
    int fields = 0;
    for (const QLabel* label : labels) {
      // Only labels with a buddy are fields' captions; headings and other labels are not counted.
      if (label->buddy() == nullptr) continue;
      ++fields;
      const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
      QVERIFY2(!mnemonic.isEmpty(), qPrintable(label->text()));
      // Upper-casing makes a letter and its other case count as one, as they would for an Alt
      // press.
      const int letter = QChar(mnemonic[0].key()).toUpper().unicode();
      QVERIFY2(!letters.contains(letter), qPrintable(label->text()));
      letters.insert(letter);
    }
    // Every field of the page must have a captioned label, so the buddied labels must match the
    // page's fields one for one.
    QCOMPARE(fields, static_cast<int>(PageOf(h, item)->fields().size()));
  }
}

void MnemonicsTest::altKeysMeanTheRussianLetterOfTheKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::addColumn<quint32>("keycode");
  QTest::addColumn<bool>("x11");
  QTest::addColumn<QString>("letter");
  // Each expected letter is the Russian letter printed on the same key of a Russian layout, e.g. F
  // gives А and G gives П.
  const int alt = Qt::AltModifier;
  QTest::newRow("Alt+F in a Latin layout") << int(Qt::Key_F) << alt << "f" << 0u << false << "А";
  QTest::newRow("Alt with no text: the key's code")
      << int(Qt::Key_F) << alt << "" << 0u << false << "А";
  // With x11 set, the native keycode decides the letter, not Qt::Key_A or the typed "a".
  QTest::newRow("Alt+F under X, by the key whatever it typed")
      << int(Qt::Key_A) << alt << "a" << 41u << true << "А";
  QTest::newRow("Alt+Shift+G") << int(Qt::Key_G) << (alt | int(Qt::ShiftModifier)) << "G" << 0u
                               << false << "П";
  // An empty expected letter stands for a null QChar, meaning the press is no caption's shortcut.
  QTest::newRow("no Alt") << int(Qt::Key_F) << 0 << "f" << 0u << false << "";
  QTest::newRow("Ctrl+Alt is no caption's key")
      << int(Qt::Key_F) << (alt | int(Qt::ControlModifier)) << "f" << 0u << false << "";
  QTest::newRow("Alt and a digit belong to the navigation")
      << int(Qt::Key_1) << alt << "1" << 0u << false << "";
}

void MnemonicsTest::altKeysMeanTheRussianLetterOfTheKey() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  QFETCH(quint32, keycode);
  QFETCH(bool, x11);
  QFETCH(QString, letter);
  // The keycode goes in as the native scan code; the native virtual key and native modifiers stay
  // zero.
  const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keycode, 0, 0,
                        text);
  const QChar got = RussianLetterWithAlt(press, x11);
  // A null QChar becomes an empty string so it can match the rows that expect no letter.
  QCOMPARE(got.isNull() ? QString() : QString(got), letter);
}

QTEST_MAIN(MnemonicsTest)
#include "tst_mnemonics.moc"
