// The window's face: on Windows a TrueType face every Windows has, elsewhere Arial-metric fonts
// with Cyrillic; and one face for every widget, menu and message box, kept through every change of
// look and of the settings' check boxes.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

#include "FakeDirectory.h"
#include "app/ApplicationTextSize.h"
#include "app/Looks.h"
#include "app/SettingsSheet.h"

namespace {

QString Face(const QFont& font) {
  return QFontInfo(font).family();
}

// The face of every widget of the window that shows text, by the widget (a field's clear button
// draws only its icon).
QMap<const QWidget*, QString> Faces(const QWidget& window) {
  QMap<const QWidget*, QString> faces;
  faces.insert(&window, Face(window.font()));
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->inherits("QLineEditIconButton")) continue;
    faces.insert(widget, Face(widget->font()));
  }
  return faces;
}

// The widgets of `now` whose face is not the one of `before` (or `face` when not there), by class
// and name.
QStringList Changed(const QMap<const QWidget*, QString>& now,
                    const QMap<const QWidget*, QString>& before, const QString& face) {
  QStringList changed;
  for (auto it = now.begin(); it != now.end(); ++it) {
    const QString expected = before.value(it.key(), face);
    if (it.value() != expected) {
      changed << QStringLiteral("%1 %2: %3 instead of %4")
                     .arg(QLatin1String(it.key()->metaObject()->className()),
                          it.key()->objectName(), it.value(), expected);
    }
  }
  return changed;
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { vd::app::SetUpFonts(); }

  void theFaceIsOneEveryUserHas() {
    const QString face = Face(QApplication::font());
    // The search fields' larger face: Arial, or one like it where there is none.
    const QString fields = Face(vd::app::FieldFontFor(QApplication::font()));
#ifdef Q_OS_WIN
    QCOMPARE(face, QStringLiteral("Tahoma"));
    QVERIFY2(QFontDatabase::isSmoothlyScalable(face), "a bitmap face");
    QVERIFY(QApplication::font().pointSizeF() > 0);  // in points: the display's scaling applies
    const QStringList sans = {QStringLiteral("Arial"), face};
    QVERIFY2(sans.contains(fields), qPrintable(fields));
#else
    const QStringList arialMetric = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                     QStringLiteral("Arial")};
    QVERIFY2(arialMetric.contains(face), qPrintable(face));
    QVERIFY2(arialMetric.contains(fields), qPrintable(fields));
#endif
  }

  // The looks' style sheets, the palette and the check boxes leave the face as it is, in the
  // window and in what it opens.
  void oneFaceThroughEveryChange() {
    const QString face = Face(QApplication::font());
    vd::app::test::Harness h;
    h.Start();
    // The search fields have a larger face of their own; everything else has the window's.
    const QSet<QString> designed = {face, Face(QFont(QStringLiteral("Arial")))};
    const QMap<const QWidget*, QString> atStart = Faces(*h.form);
    for (const QString& shown : atStart) QVERIFY2(designed.contains(shown), qPrintable(shown));
    const auto check = [&](const QString& after) {
      QCoreApplication::processEvents();
      const QStringList changed = Changed(Faces(*h.form), atStart, face);
      QVERIFY2(changed.isEmpty(), qPrintable(after + QStringLiteral(": ") + changed.join(u", ")));
      QMenu menu(h.form.get());
      menu.addAction(QStringLiteral("Копировать"));
      QCOMPARE(Face(menu.font()), face);
      QMessageBox box(QMessageBox::Question, QStringLiteral("Выход"), QStringLiteral("Выйти?"),
                      QMessageBox::Yes | QMessageBox::No, h.form.get());
      const QStringList inBox = Changed(Faces(box), {}, face);
      QVERIFY2(inBox.isEmpty(), qPrintable(after + QStringLiteral(": ") + inBox.join(u", ")));
    };
    check(QStringLiteral("at start"));
    for (int look = 5; look >= 1; --look) {
      h.form->SettingsPage->setItemIndex(look - 1);
      h.form->SkinGroupChecked();
      check(QStringLiteral("look %1").arg(look));
    }
    h.form->SettingsPage->russKbCheck()->toggle();
    h.form->RussKbCheckClick();
    check(QStringLiteral("the keyboard option"));
  }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
