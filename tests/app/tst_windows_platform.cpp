// What the window does natively on Windows, checked beneath Qt with the system's own calls: the
// settings are 32-bit registry values and foreign ones fall back, the named mutex admits one copy
// and a second start leaves with status 0 after knocking, and the Russian option switches the
// process's input layout.
#include <windows.h>

#include <QProcess>
#include <QTest>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestHelpers.h"
#include "app/QSettingsStore.h"
#include "app/SingleInstance.h"
#include "platform/KeyboardLayout.h"
#include "support/Locations.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// The tests' own key (WindowTestHelpers.h), never the product's: on a developer's machine that one
// holds their own settings.
constexpr const wchar_t* kKey = L"Software\\VarnelDialumTests";
constexpr const wchar_t* kProductKey = L"Software\\VarnelDialum";

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<unsigned char> bytes;
};

// What the registry itself holds under the name, or type REG_NONE when nothing.
RegistryValue ReadRaw(const wchar_t* name) {
  RegistryValue value;
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  value.bytes.resize(size);
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                   value.bytes.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  value.bytes.resize(size);
  return value;
}

bool WriteRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, type, data, size) == ERROR_SUCCESS;
}

bool WriteDword(const wchar_t* name, DWORD value) {
  return WriteRaw(name, REG_DWORD, &value, sizeof value);
}

// Every value under the product's key with its type and bytes, or nullopt when there is no key.
std::optional<std::map<std::wstring, RegistryValue>> ProductValues() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::map<std::wstring, RegistryValue> values;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    RegistryValue value;
    value.bytes.resize(4096);
    DWORD size = static_cast<DWORD>(value.bytes.size());
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &value.type, value.bytes.data(), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    value.bytes.resize(size);
    values[std::wstring(name, nameLength)] = value;
  }
  RegCloseKey(key);
  return values;
}

bool operator==(const RegistryValue& a, const RegistryValue& b) {
  return a.type == b.type && a.bytes == b.bytes;
}

}  // namespace

class WindowsPlatformTest : public QObject {
  Q_OBJECT
 private slots:
  // The product's key as the run found it. Where there is none (a fresh system), the run makes one
  // with a value of its own, so that a test that touched it would show, and removes it at the end.
  void initTestCase() {
    userSettings_ = ProductValues();
    if (!userSettings_) {
      const DWORD sentinel = 0x5644;
      QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, kProductKey, L"TestSentinel", REG_DWORD,
                               &sentinel, sizeof sentinel),
               static_cast<LSTATUS>(ERROR_SUCCESS));
      madeProductKey_ = true;
      userSettings_ = ProductValues();
    }
  }
  void init() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
  void cleanupTestCase() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    if (madeProductKey_) RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
  }

  void settingsAreWrittenAsDwords() {
    {
      QSettingsStore store(TestSettingsPlace());
      SaveSettings(store, Settings{4, 0});
    }
    for (const auto& [name, expected] : {std::pair{L"SkinNum", 4u}, std::pair{L"RussianKb", 0u}}) {
      const RegistryValue raw = ReadRaw(name);
      QCOMPARE(raw.type, static_cast<DWORD>(REG_DWORD));
      QCOMPARE(raw.bytes.size(), std::size_t{4});
      DWORD stored = 0;
      std::memcpy(&stored, raw.bytes.data(), sizeof stored);
      QCOMPARE(stored, static_cast<DWORD>(expected));
    }
    // And what the registry holds reads back as it was written.
    QSettingsStore reread(TestSettingsPlace());
    const Settings s = LoadSettings(reread);
    QCOMPARE(s.SkinNum, 4u);
    QCOMPARE(s.RussianKb, 0u);
  }

  // SkinNum written by something else, beside a valid RussianKb of 0.
  void foreignValuesFallBack_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("skin");
    QTest::addColumn<uint>("keyboard");
    const auto dword = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const quint64 wide = 3;
    const QByteArray wideBytes(reinterpret_cast<const char*>(&wide), 8);
    // A value of another type is as good as missing: both take their defaults.
    QTest::newRow("string '3'") << int(REG_SZ) << QByteArray("3\0\0\0", 4) << 1u << 1u;
    QTest::newRow("64-bit 3") << int(REG_QWORD) << wideBytes << 1u << 1u;
    QTest::newRow("binary 03000000") << int(REG_BINARY) << dword(3) << 1u << 1u;
    // A DWORD out of range falls back alone.
    QTest::newRow("dword 3") << int(REG_DWORD) << dword(3) << 3u << 0u;
    QTest::newRow("dword 0") << int(REG_DWORD) << dword(0) << 1u << 0u;
    QTest::newRow("dword 6") << int(REG_DWORD) << dword(6) << 1u << 0u;
    QTest::newRow("dword 0xFFFFFFFF") << int(REG_DWORD) << dword(0xFFFFFFFFu) << 1u << 0u;
  }

  void foreignValuesFallBack() {
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(uint, skin);
    QFETCH(uint, keyboard);
    QVERIFY(WriteRaw(L"SkinNum", static_cast<DWORD>(type), data.constData(),
                     static_cast<DWORD>(data.size())));
    QVERIFY(WriteDword(L"RussianKb", 0));
    QSettingsStore store(TestSettingsPlace());
    const Settings s = LoadSettings(store);
    QCOMPARE(s.SkinNum, skin);
    QCOMPARE(s.RussianKb, keyboard);
  }

  void keyboardValueOutOfRangeMeansOn() {
    QVERIFY(WriteDword(L"SkinNum", 2));
    QVERIFY(WriteDword(L"RussianKb", 2));
    QSettingsStore store(TestSettingsPlace());
    const Settings s = LoadSettings(store);
    QCOMPARE(s.SkinNum, 2u);
    QCOMPARE(s.RussianKb, 1u);
  }

  void mutexAdmitsOneCopyAndASecondStartLeaves() {
    int knocks = 0;
    {
      SingleInstance first;
      QVERIFY(first.Acquire());
      // The name the directory has always used, so that an older copy and this one exclude each
      // other.
      HANDLE named = OpenMutexW(SYNCHRONIZE, FALSE, L"VarnelDialumUltraCoolHyperMutex");
      QVERIFY(named != nullptr);
      CloseHandle(named);
      QVERIFY(!SingleInstance().Acquire());
      QVERIFY(first.Listen([&knocks] { ++knocks; }));

      // The real program, started while this copy runs: no window, status 0, one knock here.
      QProcess second;
      second.start(QString::fromStdString(vd::test::Location("APP_EXE")), {});
      QVERIFY(second.waitForStarted(10000));
      QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
      QCOMPARE(second.exitStatus(), QProcess::NormalExit);
      QCOMPARE(second.exitCode(), 0);
      QCOMPARE(knocks, 1);
    }
    // The system removes the mutex with its last handle: the next start runs.
    SingleInstance after;
    QVERIFY(after.Acquire());
  }

  // Last: every case above wrote and cleared settings, none of them the user's own.
  void theUsersOwnSettingsAreLeftAlone() {
    QVERIFY(ProductValues().has_value());
    QVERIFY(*ProductValues() == *userSettings_);
    // And the product keeps the key an existing installation's settings are under.
    QCOMPARE(vd::UserSettingsPlace().name,
             std::string_view("HKEY_CURRENT_USER\\Software\\VarnelDialum"));
  }

  void russianOptionSwitchesTheProcessLayout() {
    if (!vd::ActivateRussianKeyboardLayout())
      QSKIP("this system has no Russian input layout to load");
    const HKL active = GetKeyboardLayout(0);
    QCOMPARE(LOWORD(reinterpret_cast<UINT_PTR>(active)), static_cast<WORD>(0x0419));
  }

 private:
  std::optional<std::map<std::wstring, RegistryValue>> userSettings_;
  bool madeProductKey_ = false;
};

QTEST_MAIN(WindowsPlatformTest)
#include "tst_windows_platform.moc"
