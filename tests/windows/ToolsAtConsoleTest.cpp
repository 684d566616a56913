// ctxf.exe and dialum-db.exe as a person at a Windows console meets them. The test program makes a
// console of its own (Wine gives one only with a display: the test runs under a virtual one), runs
// the tools on it and reads back what the console shows; output to files is read as bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/Utf8.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

std::wstring Wide(std::string_view utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
  return result;
}

// A name as the system takes it: a narrow string would go through the ANSI code page.
std::filesystem::path Path(std::string_view utf8) {
  return std::filesystem::path(Wide(utf8));
}

std::string Utf8(std::wstring_view wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

// The build's files, named as Wine finds them on its Z: drive.
std::wstring Program(const char* unixPath) {
  std::wstring path = L"Z:" + Wide(unixPath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// The system's reason for a file that cannot be made in a missing folder: Windows says the path
// is not found, Wine that the file is not.
std::string SystemText(DWORD code);

bool NamesMissingFolder(std::string_view text, std::string_view name) {
  for (const DWORD code : {ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND}) {
    if (text.find(std::string(name) + ": " + SystemText(code)) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// The system's own text for a code, in the language the tools will get it in.
std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result(text, length);
  LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                             result.back() == L'.' || result.back() == L' ')) {
    result.pop_back();
  }
  return Utf8(result);
}

bool HasCyrillic(std::string_view utf8) {
  for (const wchar_t c : Wide(utf8)) {
    if (c >= 0x0400 && c <= 0x04FF) return true;
  }
  return false;
}

struct Finished {
  DWORD status = 0;
  std::string out;  // as bytes, when written to files
  std::string err;
};

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

class ToolsAtConsole : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    FreeConsole();
    AllocConsole();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    keyboard_ =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    // Ctrl+C reaches every program on the console; this one stays.
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  }

  void SetUp() override {
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(screen_, &mode)) << "no console: Wine makes one only on a display";
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
    width_ = info.dwSize.X;
    DWORD written = 0;
    FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y),
                                COORD{0, 0}, &written);
    SetConsoleCursorPosition(screen_, COORD{0, 0});
    // A Russian Windows console's own code page, which the tools must leave as they found it.
    ASSERT_TRUE(SetConsoleOutputCP(866));
  }

  // Starts a tool with the console as its standard output and error.
  PROCESS_INFORMATION StartOnConsole(const std::wstring& program, const std::wstring& arguments) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = keyboard_;
    start.hStdOutput = screen_;
    start.hStdError = screen_;
    std::wstring line = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               scratch_.path().wstring().c_str(), &start, &started));
    return started;
  }

  static DWORD Wait(PROCESS_INFORMATION started) {
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return status;
  }

  DWORD RunOnConsole(const std::wstring& program, const std::wstring& arguments) {
    return Wait(StartOnConsole(program, arguments));
  }

  // Standard output and error to files, read back as the bytes written.
  Finished RunToFiles(const std::wstring& program, const std::wstring& arguments) {
    const fs::path outPath = scratch_.path() / "out.txt";
    const fs::path errPath = scratch_.path() / "err.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
    const HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = Inheritable(GetStdHandle(STD_INPUT_HANDLE));
    start.hStdOutput = out;
    start.hStdError = err;
    std::wstring line = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               scratch_.path().wstring().c_str(), &start, &started));
    Finished finished;
    finished.status = Wait(started);
    CloseHandle(out);
    CloseHandle(err);
    finished.out = vd::test::ReadText(outPath);
    finished.err = vd::test::ReadText(errPath);
    return finished;
  }

  // What the console shows, as UTF-8: its rows down to the cursor, blanks cut at their ends.
  std::string Screen() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(screen_, &info);
    std::string shown;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring text(static_cast<std::size_t>(width_), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(width_), COORD{0, row},
                                  &read);
      text.resize(read);
      while (!text.empty() && text.back() == L' ') text.pop_back();
      shown += Utf8(text) + "\n";
    }
    return shown;
  }

  // A folder of files whose names are longer than the console is wide, big enough that packing
  // it shows the progress line more than once.
  fs::path LongNamedInput() const {
    const fs::path folder = scratch_.path() / Path("Входящие");
    fs::create_directories(folder);
    std::string bytes;
    for (std::uint32_t i = 0, x = 1; i < 1'000'000; ++i) {
      x = x * 1103515245u + 12345u;
      bytes += static_cast<char>('a' + (x >> 16) % 26);
    }
    for (int i = 0; i < 3; ++i) {
      vd::test::WriteText(folder / Path(std::to_string(i) + "-" + std::string(60, 'x') +
                                        "-очень-длинное-имя-файла.txt"),
                          bytes);
    }
    return folder;
  }

  static inline HANDLE screen_ = INVALID_HANDLE_VALUE;
  static inline HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  int width_ = 80;
  vd::test::ScratchDirectory scratch_{"vd-console"};
  const std::wstring ctxf_ = Program(VD_CTXF_EXE);
  const std::wstring dialumDb_ = Program(VD_DIALUM_DB_EXE);
};

// Names from the command line and the system's reasons arrive on the console with their letters,
// whatever code page it was left in.
TEST_F(ToolsAtConsole, NamesAndSystemReasonsShowTheirLetters) {
  ASSERT_TRUE(HasCyrillic(SystemText(ERROR_PATH_NOT_FOUND)))
      << "the test runs in a Russian locale (LANG=ru_RU.UTF-8)";
  vd::test::WriteText(scratch_.path() / Path("файл.txt"), "текст");
  const struct {
    const char* what;
    bool ctxf;
    std::wstring arguments;
    std::string name;
    bool withReason;  // the system's reason follows the name
  } cases[] = {
      {"a missing archive", true, L"l \"Нет такого архива.cxf\"", "Нет такого архива.cxf", false},
      {"an archive in a missing folder", true, L"a \"Нет папки\\архив.cxf\" файл.txt",
       "Нет папки\\архив.cxf", true},
      {"a missing sheet", false, L"import \"Мои листы\\жители.csv\" \"Мои листы\\орг.csv\" out",
       "Мои листы\\жители.csv", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    EXPECT_NE(RunOnConsole(c.ctxf ? ctxf_ : dialumDb_, c.arguments), 0u);
    const std::string shown = Screen();
    EXPECT_NE(shown.find(c.name), std::string::npos) << shown;
    if (c.withReason) {
      EXPECT_TRUE(NamesMissingFolder(shown, c.name)) << shown;
    }
  }
}

// The progress line is redrawn in place within the console's width: no escape sequence shown as
// text, no wrapped name, one line however many updates.
TEST_F(ToolsAtConsole, ProgressLineStaysOneLineWithoutEscapes) {
  LongNamedInput();
  ASSERT_EQ(RunOnConsole(ctxf_, L"a -m 1 packed.cxf Входящие"), 0u);
  const std::string shown = Screen();
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  EXPECT_EQ(shown.find("[K"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xE2\x86\x90"), std::string::npos) << shown;  // the arrow a code page shows
  int progressLines = 0;
  for (std::size_t at = 0; (at = shown.find(" of ", at)) != std::string::npos; ++at) {
    ++progressLines;
  }
  EXPECT_EQ(progressLines, 1) << shown;
  // The folder and its three files; the totals on a line of their own.
  EXPECT_NE(shown.find("\nAdded 4 entries"), std::string::npos) << shown;
}

// The console's code page is the user's again when a tool ends: normally, with an error, or by
// Ctrl+C in the middle of a run.
TEST_F(ToolsAtConsole, CodePageIsPutBackHoweverTheToolEnds) {
  EXPECT_EQ(RunOnConsole(ctxf_, L"--version"), 0u);
  EXPECT_EQ(GetConsoleOutputCP(), 866u) << "after a normal end";
  SetUp();
  EXPECT_EQ(RunOnConsole(dialumDb_, L"dump missing-folder out"), 3u);
  EXPECT_EQ(GetConsoleOutputCP(), 866u) << "after a usage error";

  SetUp();
  LongNamedInput();
  const PROCESS_INFORMATION started = StartOnConsole(ctxf_, L"a --best interrupted.cxf Входящие");
  // Once the tool has taken the console over, Ctrl+C.
  while (GetConsoleOutputCP() == 866u &&
         WaitForSingleObject(started.hProcess, 20) == WAIT_TIMEOUT) {
  }
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  Wait(started);
  EXPECT_FALSE(fs::exists(scratch_.path() / Path("interrupted.cxf")))
      << "the run ended before Ctrl+C";
  EXPECT_EQ(GetConsoleOutputCP(), 866u) << "after Ctrl+C";
}

// Redirected, the tools write UTF-8 bytes, the system's reasons included.
TEST_F(ToolsAtConsole, OutputToFilesIsUtf8) {
  vd::test::WriteText(scratch_.path() / Path("файл.txt"), "текст");
  const Finished run = RunToFiles(ctxf_, L"a \"Нет папки\\архив.cxf\" файл.txt");
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(vd::IsValidUtf8(run.err)) << run.err;
  EXPECT_TRUE(NamesMissingFolder(run.err, "Нет папки\\архив.cxf")) << run.err;
}

// Every path the tools take from the command line may have Cyrillic letters: the sheets, the
// folders, the archive and what goes into it.
TEST_F(ToolsAtConsole, CyrillicPathsAreTakenAsGiven) {
  const fs::path sheets(Program(VD_SHEETS_DIR));
  const fs::path mine = scratch_.path() / Path("Мои листы");
  fs::create_directories(mine);
  fs::copy_file(sheets / "town-utf8-residents.csv", mine / Path("жители.csv"));
  fs::copy_file(sheets / "town-utf8-organisations.csv", mine / Path("организации.csv"));
  Finished run = RunToFiles(dialumDb_,
                            L"import \"Мои листы\\жители.csv\" \"Мои листы\\организации.csv\" "
                            L"\"Таблицы города\" --compile \"База данных\"");
  EXPECT_LE(run.status, 2u) << run.err;
  EXPECT_TRUE(fs::exists(scratch_.path() / Path("База данных") / "indices.vdb")) << run.err;
  const struct {
    const wchar_t* arguments;
    DWORD status;
  } steps[] = {
      {L"compile \"Таблицы города\" \"Вторая база\"", 0},
      {L"dump \"Вторая база\" \"Снова таблицы\"", 0},
      {L"query \"База данных\" flat --surname \"&\"", 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(Utf8(step.arguments));
    run = RunToFiles(dialumDb_, step.arguments);
    EXPECT_EQ(run.status, step.status) << run.err;
    EXPECT_EQ(run.err.find("does not exist"), std::string::npos) << run.err;
  }
  run = RunToFiles(ctxf_, L"a \"Архив базы.cxf\" \"База данных\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  run = RunToFiles(ctxf_, L"x \"Архив базы.cxf\" -o \"Распакованное\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_TRUE(fs::exists(scratch_.path() / Path("Распакованное/База данных/indices.vdb")));
}

// What an import wrote, the tables and the database files, by folder and name, as bytes.
std::map<std::wstring, std::string> Written(const fs::path& tables, const fs::path& database) {
  std::map<std::wstring, std::string> written;
  for (const fs::path& folder : {tables, database}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      written[folder.filename().wstring() + L"/" + entry.path().filename().wstring()] =
          vd::test::ReadText(entry.path());
    }
  }
  return written;
}

// A publisher on Windows keeps the town in a spreadsheet program's own files: .xlsx and .ods from
// a Cyrillic folder give the tables and the database that the same town as CSV gives.
TEST_F(ToolsAtConsole, WorkbooksFromCyrillicPathsGiveWhatTheCsvGives) {
#if !VD_WINDOWS_WORKBOOKS
  GTEST_SKIP() << "this dialum-db.exe was built without the zip and XML libraries";
#endif
  const fs::path sheets(Program(VD_SHEETS_DIR));
  const fs::path mine = scratch_.path() / Path("Мои листы");
  fs::create_directories(mine);
  const struct {
    const char* residents;
    const char* organisations;
    const char* extension;
  } forms[] = {
      {"town-utf8-residents.csv", "town-utf8-organisations.csv", "csv"},
      {"town-residents.xlsx", "town-organisations.xlsx", "xlsx"},
      {"town-residents.ods", "town-organisations.ods", "ods"},
  };
  std::map<std::wstring, std::string> fromCsv;
  for (const auto& form : forms) {
    SCOPED_TRACE(form.extension);
    const std::string ext = form.extension;
    fs::copy_file(sheets / form.residents, mine / Path("жители." + ext));
    fs::copy_file(sheets / form.organisations, mine / Path("организации." + ext));
    const Finished run = RunToFiles(
        dialumDb_, Wide("import \"Мои листы\\жители." + ext + "\" \"Мои листы\\организации." + ext +
                        "\" Таблицы --compile \"Моя база\""));
    EXPECT_EQ(run.status, 0u) << run.err;
    // Each form is written into the same two folders, emptied in between.
    const fs::path tables = scratch_.path() / Path("Таблицы");
    const fs::path database = scratch_.path() / Path("Моя база");
    const auto written = Written(tables, database);
    EXPECT_EQ(written.count(Wide("Моя база/indices.vdb")), 1u) << run.err;
    if (ext == "csv") {
      fromCsv = written;
    } else {
      EXPECT_TRUE(written == fromCsv) << "the ." << ext << " town differs from the CSV one";
    }
    fs::remove_all(tables);
    fs::remove_all(database);
  }
}

// The whole way from the sheets to a program in one command, every name Cyrillic: the program
// written names the new town and edition.
TEST_F(ToolsAtConsole, EditionMakesAProgramFromSheetsWithCyrillicNames) {
  const fs::path sheets(Program(VD_SHEETS_DIR));
  const fs::path mine = scratch_.path() / Path("Мои листы");
  fs::create_directories(mine);
  fs::copy_file(sheets / "town-utf8-residents.csv", mine / Path("жители.csv"));
  fs::copy_file(sheets / "town-utf8-organisations.csv", mine / Path("организации.csv"));
  fs::copy_file(fs::path(Program(VD_CARRIER_EXE)), scratch_.path() / Path("справочник.exe"));
  Finished run =
      RunToFiles(dialumDb_,
                 L"edition \"Мои листы\\жители.csv\" \"Мои листы\\организации.csv\" --program "
                 L"справочник.exe --town Новоград --edition 2027.1 -o \"Мой справочник.exe\"");
  EXPECT_LE(run.status, 2u) << run.err;
  ASSERT_TRUE(fs::exists(scratch_.path() / Path("Мой справочник.exe"))) << run.out << run.err;
  run = RunToFiles((scratch_.path() / Path("Мой справочник.exe")).wstring(), L"--version");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_NE(run.out.find("(Новоград, edition 2027.1)"), std::string::npos) << run.out;
}

}  // namespace
