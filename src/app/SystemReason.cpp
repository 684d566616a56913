#include "app/SystemReason.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/FileProblems.h"
#include "platform/SystemErrors.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vd::app {

namespace {

// The failures a file being saved or read meets, in the words of the system's Russian catalogue.
const std::array<std::pair<std::errc, const char16_t*>, 17> kReasons = {{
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
}};

#ifdef EDQUOT
constexpr int kQuotaExceeded = EDQUOT;
#else
constexpr int kQuotaExceeded = -1;
#endif

QString FromTable(const std::error_condition& condition) {
  if (condition.category() != std::generic_category()) return {};
  if (condition.value() == kQuotaExceeded) return QStringLiteral("Превышена дисковая квота");
  for (const auto& [code, text] : kReasons)
    if (static_cast<int>(code) == condition.value()) return QString::fromUtf16(text);
  return {};
}

#ifdef _WIN32
// Where Windows has no Russian texts installed, the codes files meet still get ours.
std::error_condition PortableCondition(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return std::errc::no_such_file_or_directory;
    case ERROR_ACCESS_DENIED:
      return std::errc::permission_denied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::errc::no_space_on_device;
    case ERROR_WRITE_PROTECT:
      return std::errc::read_only_file_system;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::errc::device_or_resource_busy;
    case ERROR_FILENAME_EXCED_RANGE:
      return std::errc::filename_too_long;
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

QString FromWindows(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
      nullptr);
  if (length == 0 || text == nullptr) return {};
  QString reason = QString::fromWCharArray(text, static_cast<int>(length)).trimmed();
  LocalFree(text);
  // Some systems answer in another language when they have no Russian texts; ours then stand in.
  const bool russian = std::any_of(reason.begin(), reason.end(),
                                   [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
  if (!russian) return {};
  // The system ends its sentences with a full stop; the message around the reason does not.
  if (reason.endsWith(u'.')) reason.chop(1);
  return reason;
}
#endif

// Windows' own codes come with UTF-8 texts from the platform layer; the runtime's in the locale's.
bool IsUtf8(const std::error_code& error) {
#ifdef _WIN32
  return error.category() == SystemErrorCategory();
#else
  (void)error;
  return false;
#endif
}

}  // namespace

QString SystemReason(const std::error_code& error) {
  if (!error) return {};
  if (error.category() == FileProblemCategory())
    return QStringLiteral("Это не обычный файл (канал, устройство или папка)");
#ifdef _WIN32
  // Codes of the Windows calls themselves; the portable ones are errno values as elsewhere.
  if (error.category() == std::system_category() || error.category() == SystemErrorCategory()) {
    const auto code = static_cast<DWORD>(error.value());
    const QString windows = FromWindows(code);
    if (!windows.isEmpty()) return windows;
    const QString ours = FromTable(PortableCondition(code));
    if (!ours.isEmpty()) return ours;
  }
#endif
  const QString ours = FromTable(error.default_error_condition());
  if (!ours.isEmpty()) return ours;
  return QStringLiteral("Системная ошибка %1 (%2)")
      .arg(error.value())
      .arg(IsUtf8(error) ? QString::fromStdString(error.message())
                         : QString::fromLocal8Bit(error.message()));
}

}  // namespace vd::app
