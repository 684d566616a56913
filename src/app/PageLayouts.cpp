#include "app/PageLayouts.h"

#include "app/UiText.h"

namespace vd::app {

namespace {

// What the narrow fields must show whole: a number in its usual form, and initials with their
// full stops and blank, in the widest letters. The initials and phone fields reach as far as the
// next caption allows.
const QString kLongestPhone = QStringLiteral("0-00-00");
const QString kLongestInitials = QStringLiteral("Ж. Ж.");
// A long surname of twelve letters, which the surname field shows whole beside its clear button.
const QString kLongSurname = QStringLiteral("КОНСТАНТИНОВ");

}  // namespace

SearchPageSpec FlatSpec() {
  return {
      QStringLiteral("FlatSheet"),
      QStringLiteral("FlatHeadLabel"),
      ui::kHeadFlat,
      QStringLiteral("FlatResPanel"),
      QStringLiteral("FlatResults"),
      {{QStringLiteral("FlatSur"), QStringLiteral("Фамилия :"), 8, 69, 92, 30, {}, kLongSurname},
       {QStringLiteral("FlatIni"), QStringLiteral("Инициалы :"), 176, 241, 46, 5, kLongestInitials},
       {QStringLiteral("FlatPhone"), QStringLiteral("Телефон :"), 291, 350, 50, 10, kLongestPhone},
       {QStringLiteral("FlatAdr"), QStringLiteral("Адрес :"), 404, 448, 153, 50}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65, true},
       {QStringLiteral("Ф.И.О."), 200},
       {QStringLiteral("Адрес"), 450}},
      true,
      {1, 2}};
}

SearchPageSpec OrgSpec() {
  return {
      QStringLiteral("OrgSheet"),
      QStringLiteral("OrgHeadLabel"),
      ui::kHeadOrg,
      QStringLiteral("OrgResPanel"),
      QStringLiteral("OrgResults"),
      {{QStringLiteral("OrgName"), QStringLiteral("Организация:"), 8, 85, 100, 50},
       {QStringLiteral("OrgDep"), QStringLiteral("Отдел:"), 192, 233, 76, 50},
       {QStringLiteral("OrgPhone"), QStringLiteral("Телефон:"), 319, 374, 50, 10, kLongestPhone},
       {QStringLiteral("OrgAddr"), QStringLiteral("Адрес :"), 428, 472, 129, 50}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65, true},
       {QStringLiteral("Организация"), 180},
       {QStringLiteral("Отдел"), 80},
       {QStringLiteral("Адрес"), 450}},
      true,
      {1, 2}};
}

SearchPageSpec PhoneSpec() {
  return {
      QStringLiteral("PhoneSheet"),
      QStringLiteral("PhoneHeadLabel"),
      ui::kHeadPhone,
      QStringLiteral("PhoneResPanel"),
      QStringLiteral("PhoneResults"),
      {{QStringLiteral("PhonePhone"), QStringLiteral("Телефон:"), 8, 63, 60, 10, kLongestPhone}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65, true},
       {QStringLiteral("Ф.И.О. / Организация (Отдел)"), 260},
       {QStringLiteral("Адрес"), 450}},
      false,
      {1, 2}};
}

SearchPageSpec CodesSpec() {
  return {QStringLiteral("CodesSheet"),
          QStringLiteral("CodesHeadLabel"),
          ui::kHeadCodes,
          QStringLiteral("CodesResPanel"),
          QStringLiteral("CodesResults"),
          {{QStringLiteral("CodesTown"), QStringLiteral("Город:"), 8, 47, 554, 50}},
          {{QStringLiteral("№ п/п"), 65},
           {QStringLiteral("Область"), 140},
           {QStringLiteral("Нас. пункт"), 180},
           {QStringLiteral("Код"), 240}},
          true,
          {3}};
}

}  // namespace vd::app
