/*
 * Turns an error code into a Russian reason for the user, trying four sources in turn: the
 * program's own file-problem category, the system's Russian text, the table below matched by
 * portable condition, and finally the system's message with its number.
 */
#include "app/SystemReason.h"

#include <array>
#include <cerrno>
#include <utility>

#include "platform/FileProblems.h"
#include "platform/SystemErrors.h"

namespace vd::app {

namespace {

// The failures a file being saved or read meets, in the words of the system's Russian catalogue.
const std::array<std::pair<std::errc, const char16_t*>, 18> kReasons = {{
    {std::errc::no_such_file_or_directory, u"Нет такого файла или каталога"},
    {std::errc::permission_denied, u"Отказано в доступе"},
    {std::errc::operation_not_permitted, u"Операция не позволена"},
    {std::errc::no_space_on_device, u"На устройстве не осталось свободного места"},
    {std::errc::read_only_file_system, u"Файловая система доступна только для чтения"},
    {std::errc::not_a_directory, u"Это не каталог"},
    {std::errc::is_a_directory, u"Это каталог"},
    {std::errc::filename_too_long, u"Слишком длинное имя файла"},
    {std::errc::too_many_symbolic_link_levels, u"Слишком много уровней символических ссылок"},
    {std::errc::file_exists, u"Файл существует"},
    {std::errc::io_error, u"Ошибка ввода/вывода"},
    {std::errc::too_many_files_open, u"Слишком много открытых файлов"},
    {std::errc::too_many_files_open_in_system, u"Слишком много открытых файлов в системе"},
    {std::errc::device_or_resource_busy, u"Устройство или ресурс занято"},
    {std::errc::text_file_busy, u"Текстовый файл занят"},
    {std::errc::file_too_large, u"Файл слишком велик"},
    {std::errc::not_enough_memory, u"Недостаточно памяти"},
    {std::errc::no_such_device, u"Нет такого устройства"},
}};

#ifdef EDQUOT
// EDQUOT is not among std::errc, so the quota check is made apart from the table.
constexpr int kQuotaExceeded = EDQUOT;
#else
// Without EDQUOT the value is -1, which no errno takes, so the quota text is skipped.
constexpr int kQuotaExceeded = -1;
#endif

QString FromTable(const std::error_condition& condition) {
  // Only generic-category conditions carry errno values that compare with std::errc; any other
  // category gives an empty string, and the caller falls back.
  if (condition.category() != std::generic_category()) return {};
  if (condition.value() == kQuotaExceeded) return QStringLiteral("Превышена дисковая квота");
  // A linear search over the 18 entries: a condition whose value equals
  // static_cast<int>(std::errc::is_a_directory) gets that entry's text.
  for (const auto& [code, text] : kReasons)
    if (static_cast<int>(code) == condition.value()) return QString::fromUtf16(text);
  return {};
}

}  // namespace

QString SystemReason(const std::error_code& error) {
  if (!error) return {};
  if (error.category() == FileProblemCategory())
    return QStringLiteral("Это не обычный файл (канал, устройство или папка)");
  // Windows' own Russian text where the system has one; where it has no Russian texts installed,
  // the codes files meet still get ours.
  const std::string system = SystemTextInRussian(error);
  // A non-empty text from the system wins over the table.
  if (!system.empty()) return QString::fromStdString(system);
  const QString ours = FromTable(PortableCondition(error));
  if (!ours.isEmpty()) return ours;
  // The last resort keeps the code's number and the system's message, decoded as UTF-8 or in the
  // local 8-bit encoding, as MessageIsUtf8 says.
  return QStringLiteral("Системная ошибка %1 (%2)")
      .arg(error.value())
      .arg(MessageIsUtf8(error) ? QString::fromStdString(error.message())
                                : QString::fromLocal8Bit(error.message()));
}

}  // namespace vd::app
