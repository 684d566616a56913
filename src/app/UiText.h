// Every text the window shows, in one place: the Russian interface as the users know it.
#pragma once

#include <QString>

#include "VersionText.h"

namespace vd::app::ui {

inline const QString kAppTitle = QStringLiteral("Varnel Dialum");
inline const QString kCaption = QStringLiteral("   Varnel Dialum   ");

// Navigation items, in their order on the bar.
inline const QString kNavFlat = QStringLiteral("Квартирные телефоны");
inline const QString kNavOrg = QStringLiteral("Телефоны организаций");
inline const QString kNavPhone = QStringLiteral("Поиск по номеру");
inline const QString kNavCodes = QStringLiteral("Коды городов РБ");
inline const QString kNavSettings = QStringLiteral("Настройки");
inline const QString kNavHelp = QStringLiteral("Справка");
inline const QString kNavAbout = QStringLiteral("О программе");
inline const QString kNavExit = QStringLiteral("Выход");

// Head labels of the search pages.
inline const QString kHeadFlat = QStringLiteral("Квартирные телефоны");
inline const QString kHeadOrg = QStringLiteral("Телефоны организаций");
inline const QString kHeadPhone = QStringLiteral("Поиск по телефону");
inline const QString kHeadCodes = QStringLiteral("Коды городов РБ");

// Settings page.
inline const QString kHeadSettings = QStringLiteral("Настройки");
inline const QString kSkinGroup = QStringLiteral("Тема оформления");
inline const QString kLook1 = QStringLiteral("Windows XP");
inline const QString kLook2 = QStringLiteral("ExOS");
inline const QString kLook3 = QStringLiteral("\"Осенняя\"");
inline const QString kLook4 = QStringLiteral("HiTech");
inline const QString kLook5 = QStringLiteral("\"Плоская\"");
// The look drawn for weak sight: white and cyan on black, the largest contrasts of the five.
inline const QString kLook4Description =
    QStringLiteral("Высокая контрастность: светлый текст на чёрном, для слабого зрения");
inline const QString kRussKb =
    QStringLiteral("Автоматически переключаться на русскую раскладку клавиатуры");

// About page.
inline const QString kHeadAbout = QStringLiteral("О программе");
inline const QString kVersion = QStringLiteral("Varnel Dialum 1.00b");
// The site is the edition's (data/edition.txt), so a publisher's build links to the publisher.
inline const QString kSiteUrl = QString::fromUtf8(kEditionHomepage);
inline const QString kSiteHost = QString::fromUtf8(kEditionHomepageHost);
inline const QString kDisclaimerFirst = QStringLiteral(
    "Никто не может сказать, откуда взялась база данных, использованная в справочнике. "
    "Достоверно известно лишь одно: это самая точная телефонная база города и района "
    "по состоянию на ноябрь 2003 года.");
inline const QString kDisclaimerSecond = QStringLiteral(
    "Самим фактом использования программы пользователь соглашается с тем, что вся "
    "ответственность за любое противоправное использование данных, полученных из "
    "справочника, лежит на нём. Если вы не согласны с этими условиями, прекратите "
    "использование программы и удалите её с жёсткого диска.");

// Exit question.
inline const QString kExitQuestion =
    QStringLiteral("Вы действительно хотите выйти из Varnel Dialum?");
inline const QString kConfirmCaption = QStringLiteral("Подтверждение");
inline const QString kYes = QStringLiteral("&Да");
inline const QString kNo = QStringLiteral("&Нет");

// Result lists: the count over each list, the rows' context menu and saving a list.
inline const QString kCountFound = QStringLiteral("Найдено: %1");
inline const QString kCountCapped = QStringLiteral("Показаны только первые %1");
inline const QString kCopyRow = QStringLiteral("Копировать строку");
inline const QString kCopyNumber = QStringLiteral("Копировать номер");
inline const QString kCopyAll = QStringLiteral("Копировать всё");
inline const QString kNumberCopied = QStringLiteral("Номер %1 скопирован");
inline const QString kNothingFound = QStringLiteral("Ничего не найдено");
inline const QString kNothingFoundHint =
    QStringLiteral("Проверьте написание, введите меньше букв или используйте знаки * и ?");
inline const QString kSaveList = QStringLiteral("Сохранить список…");
inline const QString kSaveListCaption = QStringLiteral("Сохранить список");
inline const QString kCsvFilter = QStringLiteral("Таблица CSV (*.csv)");
inline const QString kSaveFailedCaption = QStringLiteral("Ошибка");
inline const QString kSaveFailed = QStringLiteral("Не удалось сохранить список в файл «%1»:\n%2");

// Text size on the settings page.
inline const QString kTextSize = QStringLiteral("Размер текста:");
// Letter matching on the settings page: unchecked, Е also finds Ё.
inline const QString kExactYo = QStringLiteral("Различать буквы Е и Ё при поиске");

// What a screen reader says of controls that show no text of their own.
inline const QString kClearField = QStringLiteral("Очистить поле");
inline const QString kNavigationBar = QStringLiteral("Разделы");
inline const QString kAboutLogo = QStringLiteral("Эмблема Varnel Dialum");
inline const QString kSiteLink = QStringLiteral("Сайт программы");
inline const QString kResultList = QStringLiteral("Список: %1");

// Caption bar and window menu of the skinned looks.
inline const QString kMinimise = QStringLiteral("Свернуть");
inline const QString kMaximise = QStringLiteral("Развернуть");
inline const QString kClose = QStringLiteral("Закрыть");
inline const QString kRestore = QStringLiteral("Восстановить");
inline const QString kRollUp = QStringLiteral("Сжать");
inline const QString kSystemMenu = QStringLiteral("Системное меню");

// Context menu of the search fields.
inline const QString kEditUndo = QStringLiteral("Откатить назад");
inline const QString kEditCopy = QStringLiteral("Копировать");
inline const QString kEditCut = QStringLiteral("Вырезать");
inline const QString kEditPaste = QStringLiteral("Вставить");
inline const QString kEditDelete = QStringLiteral("Удалить");
inline const QString kEditSelectAll = QStringLiteral("Выделить все");

// Starts that cannot go as usual say why.
inline const QString kStartCaption = QStringLiteral("Varnel Dialum");
inline const QString kNoInstanceLock = QStringLiteral(
    "Не удалось создать файл блокировки «%1», по которому программа узнаёт, что она уже "
    "запущена. Проверьте права на эту папку.");
inline const QString kNoRuntimeFolder = QStringLiteral(
    "Не найдена папка для файла блокировки, по которому программа узнаёт, что она уже запущена: "
    "задайте XDG_RUNTIME_DIR.");
inline const QString kSettingsNotAFile = QStringLiteral(
    "Файл настроек «%1» не является обычным файлом (%2). Программа работает с настройками по "
    "умолчанию и не сохраняет их.");
inline const QString kSettingsIsLink = QStringLiteral("символическая ссылка");
inline const QString kSettingsIsOther = QStringLiteral("канал, устройство или папка");

}  // namespace vd::app::ui
