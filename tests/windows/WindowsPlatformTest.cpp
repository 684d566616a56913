// The Windows side of the platform layer, run under Windows (or Wine) only.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
// clang-format on

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/PrivateTempDirectory.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/PrivateDirectory.h"
#include "platform/SystemErrors.h"
#include "platform/windows/OwnerOnlyAccess.h"
#include "support/ArchiveTestSupport.h"
#include "support/Locations.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

std::wstring CurrentUserSid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
  CloseHandle(token);
  wchar_t* text = nullptr;
  EXPECT_TRUE(
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text));
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// The access list as SDDL text, e.g. "D:P(A;OICI;FA;;;S-1-5-21-...)".
std::wstring AccessListOf(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD status =
      GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
  if (status != ERROR_SUCCESS) return {};
  wchar_t* text = nullptr;
  EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
  std::wstring sddl = text != nullptr ? text : L"";
  LocalFree(text);
  LocalFree(descriptor);
  return sddl;
}

std::set<std::wstring> NamesIn(const fs::path& directory) {
  std::set<std::wstring> names;
  for (const auto& item : fs::directory_iterator(directory)) {
    names.insert(item.path().filename().wstring());
  }
  return names;
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Started with this variable naming a folder, the program is a loader that gets killed: before any
// test runs, it makes its private folder there, unpacks into it (a read-only file among them, as an
// archive's entries may be) and waits for its end.
constexpr const wchar_t* kHoldVariable = L"VD_TEST_HOLD_PRIVATE_DIRECTORY";

const bool kHoldsAPrivateDirectory = [] {
  std::vector<wchar_t> parent(32768);
  if (GetEnvironmentVariableW(kHoldVariable, parent.data(), 32768) == 0) return false;
  const fs::path made = CreatePrivateDirectory(parent.data(), "vdm");
  if (made.empty()) ExitProcess(2);
  fs::create_directories(made / "files" / "deeper");
  WriteFile(made / "files" / "entry.txt", ToBytes("unpacked"));
  WriteFile(made / "files" / "deeper" / "fixed.txt", ToBytes("read-only"));
  SetFileAttributesW((made / "files" / "deeper" / "fixed.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFile(made / "ready", ToBytes(""));
  Sleep(INFINITE);
  return true;
}();

// What the directory is made with, read field by field: Wine keeps no access lists of its own (it
// shows the folder's Unix mode bits as grants), so this is where the protection is seen there.
TEST(WindowsPrivateDirectory, IsRequestedWithAProtectedListThatGrantsTheCurrentUserAlone) {
  const windows::OwnerOnlyAccess access = windows::OwnerOnlyAccessRequest();
  ASSERT_NE(access.descriptor, nullptr);
  EXPECT_EQ(access.parts & DACL_SECURITY_INFORMATION, DWORD{DACL_SECURITY_INFORMATION});
  EXPECT_EQ(access.parts & PROTECTED_DACL_SECURITY_INFORMATION,
            DWORD{PROTECTED_DACL_SECURITY_INFORMATION});

  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(access.descriptor.get(), &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "the parent's grants would reach in";
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(access.descriptor.get(), &present, &acl, &defaulted));
  // No list at all would let everybody in.
  ASSERT_TRUE(present);
  ASSERT_NE(acl, nullptr);
  ASSERT_EQ(acl->AceCount, 1);
  void* entry = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &entry));
  const auto* grant = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
  EXPECT_EQ(grant->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(grant->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  EXPECT_EQ(grant->Mask, DWORD{FILE_ALL_ACCESS});
  wchar_t* sid = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(const_cast<DWORD*>(&grant->SidStart), &sid));
  EXPECT_EQ(std::wstring(sid), CurrentUserSid());
  LocalFree(sid);
}

TEST(WindowsPrivateDirectory, OnlyTheCurrentUserMayEnterAndNothingIsInherited) {
  const fs::path parent = UserTemporaryDirectory();
  const fs::path made = CreatePrivateDirectory(parent, "vdm");
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.parent_path(), parent);
  // Full access for this user, passed on to what is made inside, and nothing for anybody else.
  std::wstring acl = AccessListOf(made);
  const std::wstring mine = L"(A;OICI;FA;;;" + CurrentUserSid() + L")";
  const std::size_t at = acl.find(mine);
  EXPECT_NE(at, std::wstring::npos) << acl.c_str();
  // Windows keeps exactly that entry, protected from the parent's ("P"), and may add a grant to
  // the system account, which is no other user. Wine reads the list back from the folder's mode
  // bits, which hold no protection: there the request above is what shows it.
  if (at != std::wstring::npos && !UnderWine()) {
    acl.erase(at, mine.size());
    if (const std::size_t system = acl.find(L"(A;OICI;FA;;;SY)"); system != std::wstring::npos) {
      acl.erase(system, 16);
    }
    EXPECT_EQ(acl, L"D:P") << "other grants left, or the parent's let in: " << acl.c_str();
  }

  // A read-only file and a subfolder go with it.
  fs::create_directories(made / "sub");
  WriteFile(made / "sub" / "ro.txt", ToBytes("x"));
  SetFileAttributesW((made / "sub" / "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(RemoveDirectoryTree(made));
  EXPECT_FALSE(fs::exists(made));
}

// Every entry of `archive`, written to dir/a.cxf, extracted with its path below dir/out.
ExtractionResult ExtractAll(const ScratchDirectory& dir, const ArchiveBytes& archive,
                            const std::optional<fs::path>& destination = std::nullopt) {
  WriteFile(dir / "a.cxf", archive.build());
  CapturingReader run;
  run.reader.OpenArchive(dir / "a.cxf");
  run.reader.AddSelection("*");
  run.reader.ReadDirectory();
  return run.reader.ExtractSelected(destination.value_or(dir / "out"), true, true);
}

// Stored names are Windows-1251; on the disk they must be the same letters in UTF-16, not the
// ANSI code page's guess at the bytes.
TEST(WindowsNames, CyrillicStoredNameExtractsToTheSameUtf16Name) {
  ScratchDirectory dir;
  ArchiveBytes archive;
  // "Справка\Жук.txt" in Windows-1251.
  archive.addStored("\xD1\xEF\xF0\xE0\xE2\xEA\xE0\\\xC6\xF3\xEA.txt", ToBytes("beetle"));
  const ExtractionResult result = ExtractAll(dir, archive);
  EXPECT_EQ(result.refusedNames, 0u);
  EXPECT_EQ(NamesIn(dir.path() / "out"), std::set<std::wstring>{L"Справка"});
  EXPECT_EQ(NamesIn(dir.path() / "out" / L"Справка"), std::set<std::wstring>{L"Жук.txt"});
  EXPECT_EQ(ReadFile(dir.path() / "out" / L"Справка" / L"Жук.txt"), ToBytes("beetle"));
  EXPECT_EQ(PathToUtf8(fs::path(L"Жук.txt")), "Жук.txt");
  EXPECT_EQ(PathFromUtf8("Жук.txt").wstring(), L"Жук.txt");
}

// The walk resolves names below a directory by path, so every directory from the root down to the
// one being written must stay where it is: none can be renamed (and a junction put in its place)
// while a directory below it is held.
TEST(WindowsWalk, DirectoriesAboveTheOneHeldCannotBeMoved) {
  ScratchDirectory dir;
  std::error_code error;
  std::unique_ptr<DirectoryHandle> root = LocalFileSystem().openDirectory(dir.path(), false, error);
  ASSERT_TRUE(root) << error.message();
  std::unique_ptr<DirectoryHandle> middle = root->openSubdirectory("middle", true, error);
  ASSERT_TRUE(middle) << error.message();
  std::unique_ptr<DirectoryHandle> inner = middle->openSubdirectory("inner", true, error);
  ASSERT_TRUE(inner) << error.message();
  middle.reset();
  const fs::path from = dir.path() / "middle", to = dir.path() / "moved";
  EXPECT_FALSE(MoveFileW(from.c_str(), to.c_str()));
  inner.reset();
  EXPECT_TRUE(MoveFileW(from.c_str(), to.c_str()));
}

// Names that Windows would turn into another place: a drive, a stream, a device, or a component
// whose trailing dots and blanks it silently drops. None is written; the good entry is.
TEST(WindowsNames, NamesWindowsWouldMisreadAreNotWritten) {
  struct Case {
    const char* stored;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"C:evil.txt", "drive letter"},
      {"c:\\evil.txt", "drive letter with a root"},
      {"..\\evil.txt", "parent directory"},
      {".. \\evil.txt", "parent directory with a trailing blank"},
      {"sub.\\evil.txt", "trailing dot"},
      {"evil.txt ", "trailing blank"},
      {"evil.txt.", "trailing dot on the file"},
      {"a\\C:x", "stream colon after a directory"},
      {"file.txt:hidden", "alternate stream"},
      {"NUL", "device name"},
      {"sub\\con.txt", "device name with an extension"},
      {"COM1", "serial port"},
      {"lpt9.log", "printer port with an extension"},
      {"what?.txt", "wildcard"},
      {"q\"uote.txt", "quote"},
      {"bell\x07.txt", "control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScratchDirectory dir;
    ArchiveBytes archive;
    archive.addStored(c.stored, ToBytes("evil"));
    archive.addStored("good.txt", ToBytes("good"));
    fs::create_directory(dir / "out");
    const ExtractionResult result = ExtractAll(dir, archive);
    EXPECT_EQ(result.refusedNames, 1u);
    EXPECT_EQ(NamesIn(dir.path() / "out"), std::set<std::wstring>{L"good.txt"});
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::wstring>{L"a.cxf", L"out"}));
  }
}

// A directory link planted below the destination (a reparse point) is never written through.
TEST(WindowsNames, ReparsePointsOnTheWayAreNotFollowed) {
  ScratchDirectory dir;
  ScratchDirectory outside;
  fs::create_directories(dir / "out");
  const fs::path link = dir.path() / "out" / "link";
  if (!CreateSymbolicLinkW(
          link.c_str(), outside.path().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "this system will not make a directory link (error " << GetLastError() << ")";
  }
  // Wine 8 answers the call with success and makes nothing.
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "this system reported a directory link made but made none";
  }
  ArchiveBytes archive;
  archive.addStored("link\\x.txt", ToBytes("through the link"));
  archive.addStored("plain", ToBytes("p"));
  const ExtractionResult result = ExtractAll(dir, archive);
  EXPECT_EQ(result.refusedNames, 1u);
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_EQ(ReadFile(dir / "out" / "plain"), ToBytes("p"));
}

// Every layer tells a failure apart by its portable condition (a full disk ends an extraction, a
// missing archive is looked for under a second name), whichever way the code came: from our own
// calls or from the runtime's.
TEST(WindowsErrors, SystemCodesMeanTheirPortableConditions) {
  const struct {
    DWORD code;
    std::errc condition;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_ACCESS_DENIED, std::errc::permission_denied},
      {ERROR_DISK_FULL, std::errc::no_space_on_device},
      {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
      {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
      {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
      {ERROR_FILENAME_EXCED_RANGE, std::errc::filename_too_long},
      {ERROR_ALREADY_EXISTS, std::errc::file_exists},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SystemError(static_cast<int>(c.code)), c.condition);
    EXPECT_EQ(PortableCondition(SystemError(static_cast<int>(c.code))), c.condition);
    EXPECT_EQ(PortableCondition({static_cast<int>(c.code), std::system_category()}), c.condition);
  }
  // 5 is also EIO's number: access denied must not read as an I/O error, which ends a whole run.
  EXPECT_NE(SystemError(ERROR_ACCESS_DENIED), std::errc::io_error);
}

// Wine opens a Unix symbolic link as the folder it leads to, and the handle then shows a plain
// folder. Windows code cannot make such a link under Wine, so the build plants one below a
// destination of its own (tests/windows/CMakeLists.txt); nothing is written through it.
TEST(WindowsNames, UnixLinksBelowTheDestinationAreNotFollowed) {
  std::wstring fixture = L"Z:" + PathFromUtf8(Location("UNIX_LINK_FIXTURE")).wstring();
  for (wchar_t& c : fixture) {
    if (c == L'/') c = L'\\';
  }
  const fs::path root(fixture);
  const fs::path destination = root / "destination";
  const fs::path outside = root / "outside";
  if (!UnderWine() ||
      GetFileAttributesW((destination / "link").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "only Wine on the build's own machine sees the planted Unix link";
  }
  const auto tidy = [&] {
    fs::remove(destination / "plain");
    for (const std::wstring& name : NamesIn(outside)) fs::remove_all(outside / name);
  };
  tidy();
  ScratchDirectory dir;
  ArchiveBytes archive;
  archive.addStored("link\\x.txt", ToBytes("through the link"));
  archive.addStored("link\\deeper\\y.txt", ToBytes("through the link, made deeper"));
  archive.addStored("plain", ToBytes("p"));
  const ExtractionResult result = ExtractAll(dir, archive, destination);
  EXPECT_EQ(result.refusedNames, 2u);
  EXPECT_EQ(NamesIn(outside), std::set<std::wstring>{});
  EXPECT_EQ(ReadFile(destination / "plain"), ToBytes("p"));
  tidy();
}

PendingFile& Committable(std::unique_ptr<PendingFile>& file, std::string_view text) {
  EXPECT_TRUE(file != nullptr);
  const Bytes bytes = ToBytes(text);
  EXPECT_TRUE(file->write(bytes.data(), bytes.size()));
  return *file;
}

// A rename that fails (something else took the name meanwhile) leaves no temporary file, read-only
// entries included; and a read-only file extracted again replaces the read-only one before it,
// which Windows itself refuses to rename over.
TEST(WindowsPending, ReadOnlyFilesTakeTheirNameOrLeaveNothing) {
  ScratchDirectory dir;
  std::error_code error;
  const std::unique_ptr<DirectoryHandle> folder =
      LocalFileSystem().openDirectory(dir.path(), false, error);
  ASSERT_TRUE(folder != nullptr) << error.message();
  FileStamp readOnly;
  readOnly.readOnly = true;
  {
    std::unique_ptr<PendingFile> file = folder->createFile("taken", error);
    PendingFile& pending = Committable(file, "never placed");
    fs::create_directory(dir / "taken");
    EXPECT_FALSE(pending.commit(readOnly));
  }
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::wstring>{L"taken"});

  for (const char* text : {"first", "second"}) {
    std::unique_ptr<PendingFile> file = folder->createFile("kept", error);
    PendingFile& pending = Committable(file, text);
    EXPECT_TRUE(pending.commit(readOnly)) << text << ": " << pending.lastError().message();
  }
  EXPECT_EQ(ReadFile(dir / "kept"), ToBytes("second"));
  EXPECT_NE(GetFileAttributesW((dir / "kept").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::wstring>{L"kept", L"taken"}));
  SetFileAttributesW((dir / "kept").c_str(), FILE_ATTRIBUTE_NORMAL);
}

#ifdef VD_CTXF_EXE
std::vector<std::wstring> PendingFilesIn(const fs::path& directory) {
  std::vector<std::wstring> found;
  for (const std::wstring& name : NamesIn(directory)) {
    if (name.ends_with(L".partial")) found.push_back(name);
  }
  return found;
}

// Ended from outside while it writes (the console's Ctrl+C, Task Manager), the archiver leaves
// no temporary file behind: the system removes a pending file whose handle closes uncommitted.
TEST(WindowsArchiver, AnEndedRunLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  fs::create_directories(dir / "src");
  {
    // Random bytes pack slowly enough at the best method to be caught in the middle.
    std::ofstream out(dir.path() / "src" / "big.bin", std::ios::binary);
    std::mt19937 random(7);
    std::vector<char> block(1 << 20);
    for (int i = 0; i < 24; ++i) {
      for (char& c : block) c = static_cast<char>(random());
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  std::wstring command = L"\"" + fs::path(VD_CTXF_EXE).wstring() + L"\" a -q -m6 \"" +
                         (dir.path() / "k.cxf").wstring() + L"\" \"" +
                         (dir.path() / "src").wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  bool caught = false;
  for (int wait = 0; wait < 600 && !caught; ++wait) {
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
    caught = !PendingFilesIn(dir.path()).empty();
  }
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(caught) << "the run ended before its temporary file was seen";
  EXPECT_EQ(PendingFilesIn(dir.path()), std::vector<std::wstring>{});
  EXPECT_FALSE(fs::exists(dir.path() / "k.cxf"));
}
#endif

#ifdef VD_CARRIER_EXECUTABLE
// The load unpacks into a private folder of the user's temporary directory (GetTempPathW) and
// takes it away again.
TEST(WindowsLoad, PrivateTemporaryDirectoryIsGoneAfterALoad) {
  // GetTempPathW takes TMP first; a folder of the test's own keeps other tests' files out of view.
  ScratchDirectory temp;
  std::vector<wchar_t> saved(32768);
  const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved.data(), 32768);
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", temp.path().c_str()));
  EXPECT_EQ(UserTemporaryDirectory(), temp.path());
  {
    // The program reads the size its build reserved, named in its own bytes.
    std::ifstream program(VD_CARRIER_EXECUTABLE, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(program)),
                                          std::istreambuf_iterator<char>());
    const std::optional<std::size_t> archiveSize = FindArchiveSizeMark(bytes);
    ASSERT_TRUE(archiveSize.has_value());
    const auto database = LoadDatabase(VD_CARRIER_EXECUTABLE, *archiveSize);
    EXPECT_GT(database->tables.flatCount, 0);
  }
  SetEnvironmentVariableW(L"TMP", savedLength > 0 ? saved.data() : nullptr);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}
#endif

// A loader killed in the middle of unpacking (Task Manager, a shutdown) cannot take its private
// folder away; the next load does, and leaves alone the folders of loaders that still run and the
// ones whose owner it cannot tell. The killed loader is this program started again (see
// kHoldsAPrivateDirectory).
TEST(WindowsLoad, FoldersOfKilledLoadersGoAtTheNextLoad) {
  ScratchDirectory temp;
  fs::create_directory(temp / "vdmolderversion");
  std::vector<wchar_t> program(32768);
  ASSERT_GT(GetModuleFileNameW(nullptr, program.data(), 32768), 0u);
  std::wstring command = L"\"" + std::wstring(program.data()) + L"\" --gtest_list_tests";
  ASSERT_TRUE(SetEnvironmentVariableW(kHoldVariable, temp.path().c_str()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(kHoldVariable, nullptr);
  ASSERT_TRUE(started);
  std::optional<fs::path> held;
  for (int wait = 0; wait < 600 && !held; ++wait) {
    if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    for (const std::wstring& name : NamesIn(temp.path())) {
      if (fs::exists(temp.path() / name / "ready")) held = temp.path() / name;
    }
  }
  RemoveAbandonedPrivateDirectories(temp.path(), "vdm");
  const bool keptWhileRunning = held && fs::exists(*held / "ready");
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(held) << "the loader made no private folder";
  EXPECT_TRUE(keptWhileRunning);
  ASSERT_TRUE(fs::exists(*held / "files" / "entry.txt")) << "the killed loader left nothing";

  const PrivateTempDirectory next(temp.path(), "vdm");
  EXPECT_EQ(NamesIn(temp.path()),
            (std::set<std::wstring>{L"vdmolderversion", next.path().filename().wstring()}));
}

}  // namespace
}  // namespace vd::test
