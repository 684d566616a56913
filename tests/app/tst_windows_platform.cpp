// What the window does natively on Windows, checked beneath Qt with the system's own calls: the
// settings are 32-bit registry values and foreign ones fall back, the named mutex admits one copy
// and a second start leaves with status 0 after knocking, and the Russian option switches the
// process's input layout.
#include <windows.h>

#include <QProcess>
#include <QTest>
#include <cstring>
#include <vector>

#include "app/QSettingsStore.h"
#include "app/SingleInstance.h"
#include "platform/KeyboardLayout.h"
#include "support/Locations.h"

using namespace vd::app;

namespace {

constexpr const wchar_t* kKey = L"Software\\VarnelDialum";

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

}  // namespace

class WindowsPlatformTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
  void cleanupTestCase() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

  void settingsAreWrittenAsDwords() {
    {
      QSettingsStore store;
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
    QSettingsStore reread;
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
    QSettingsStore store;
    const Settings s = LoadSettings(store);
    QCOMPARE(s.SkinNum, skin);
    QCOMPARE(s.RussianKb, keyboard);
  }

  void keyboardValueOutOfRangeMeansOn() {
    QVERIFY(WriteDword(L"SkinNum", 2));
    QVERIFY(WriteDword(L"RussianKb", 2));
    QSettingsStore store;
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

  void russianOptionSwitchesTheProcessLayout() {
    if (!vd::ActivateRussianKeyboardLayout())
      QSKIP("this system has no Russian input layout to load");
    const HKL active = GetKeyboardLayout(0);
    QCOMPARE(LOWORD(reinterpret_cast<UINT_PTR>(active)), static_cast<WORD>(0x0419));
  }
};

QTEST_MAIN(WindowsPlatformTest)
#include "tst_windows_platform.moc"
