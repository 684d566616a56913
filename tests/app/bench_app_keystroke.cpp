// From a keystroke in a search field to the repainted result list, on a directory filled to the
// tables' capacity (32768 residential entries, 8192 organisation lines). Each keystroke is timed
// from the key event to the end of a synchronous repaint of the list; the report gives the median
// and the 99th percentile per field.
//
// Usage: bench_app_keystroke [work-dir]   (needs dialum-db beside it to generate the directory)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "app/EmbeddedDirectory.h"
#include "app/Looks.h"
#include "app/MainForm.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileLoaders.h"
#include "payload/Database.h"

using namespace vd::app;

namespace {

class MemoryStore final : public SettingsStore {
 public:
  std::optional<std::uint32_t> ReadDword(std::string_view) override { return std::nullopt; }
  bool WriteDword(std::string_view, std::uint32_t) override { return true; }
};

class NoHelp final : public HelpOpener {
 public:
  void Open(const QString&) override {}
};

bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "failed: %s %s\n", qPrintable(program), qPrintable(args.join(' ')));
    return false;
  }
  return true;
}

vd::FileImage ReadImage(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return vd::FileImage(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

std::unique_ptr<vd::Database> LoadFrom(const QString& dir) {
  vd::DatabaseImages images;
  images.IndicesImage = ReadImage(dir + "/indices.vdb");
  images.OrgImage = ReadImage(dir + "/org.vdb");
  images.FlatImage = ReadImage(dir + "/flat.vdb");
  auto db = std::make_unique<vd::Database>(std::move(images));
  vd::LoadIndicesFile(db->tables, db->IndicesImage);
  vd::LoadOrgFile(db->tables, db->OrgImage);
  vd::LoadFlatFile(db->tables, db->FlatImage);
  vd::BuildDialingCodes(db->tables);
  return db;
}

// The machine may be shared: the thread's own CPU time shows the cost without the waits for a core.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::vector<double> cpuTimes;
double searchPart = 0;  // key event, search and list reset, summed over all keystrokes

// One keystroke: the key event into the field, the search it runs, and the list drawn again.
double Keystroke(QWidget* field, QTableView* list, int key, const QString& text) {
  QElapsedTimer t;
  t.start();
  const double cpu0 = ThreadCpuMs();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &release);
  searchPart += static_cast<double>(t.nsecsElapsed()) / 1e6;
  list->viewport()->repaint();
  cpuTimes.push_back(ThreadCpuMs() - cpu0);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Case {
  int item;
  const char* field;
  QStringList queries;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpFonts();
  const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QDir::temp().filePath(QStringLiteral("vd-bench-keystroke"));
  const QString dialumDb = QCoreApplication::applicationDirPath() + "/dialum-db";
  if (!QFile::exists(work + "/vdb/flat.vdb")) {
    QDir().mkpath(work);
    if (!Run(dialumDb,
             {"generate", "--residents", "32768", "--org-lines", "8192", work + "/src"}) ||
        !Run(dialumDb, {"compile", work + "/src", work + "/vdb"}))
      return 1;
  }

  EmbeddedDirectory directory([&work] { return LoadFrom(work + "/vdb"); });
  MemoryStore store;
  NoHelp help;
  FormServices services;
  services.directory = &directory;
  services.settings = &store;
  services.help = &help;
  services.loadFailed = [](const vd::UserFacingError& e) {
    std::fprintf(stderr, "load failed: %s\n", e.what());
    std::exit(1);
  };
  TSingleForm form(services);
  form.show();
  form.StartTimer->stop();
  form.StartTimerTimer();
  std::printf("directory: %d residential rows listed at start\n",
              form.FlatSheet->model()->rowCount());

  const Case cases[] = {
      {0, "FlatSur", {"ИВАНОВ", "КОВАЛЬ", "&ПЕТР", "*ЕНКО&"}},
      {0, "FlatAdr", {"СОВЕТСКАЯ", "ЛЕСНАЯ, Д. 1"}},
      {0, "FlatPhone", {"2345", "&2"}},
      {1, "OrgName", {"ШКОЛА", "ООО"}},
      {1, "OrgAddr", {"ПОБЕДЫ"}},
      {2, "PhonePhone", {"21", "&0"}},
      {3, "CodesTown", {"БОБРУЙСК"}},
  };
  std::vector<double> all;
  std::vector<double> allCpu;
  std::printf("%-11s %6s %9s %9s %9s %12s %9s\n", "field", "keys", "median", "p99", "max",
              "cpu median", "cpu p99");
  for (const Case& c : cases) {
    form.ButtonBarItemClick(c.item);
    QCoreApplication::processEvents();
    SearchPage* page = qobject_cast<SearchPage*>(form.PageControl->currentWidget());
    QWidget* field = page->findChild<QWidget*>(QLatin1String(c.field));
    field->setFocus();
    std::vector<double> times;
    cpuTimes.clear();
    for (int round = 0; round < 5; ++round) {
      for (const QString& query : c.queries) {
        for (const QChar ch : query)
          times.push_back(Keystroke(field, page->view(), 0, QString(ch)));
        for (int i = 0; i < query.size(); ++i)
          times.push_back(Keystroke(field, page->view(), Qt::Key_Backspace, QString()));
      }
    }
    all.insert(all.end(), times.begin(), times.end());
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    allCpu.insert(allCpu.end(), cpuTimes.begin(), cpuTimes.end());
    std::printf("%-11s %6zu %7.2f ms %7.2f ms %7.2f ms %9.2f ms %6.2f ms\n", c.field, times.size(),
                times[times.size() / 2], times[times.size() * 99 / 100], times.back(),
                cpuTimes[cpuTimes.size() / 2], cpuTimes[cpuTimes.size() * 99 / 100]);
  }
  std::sort(all.begin(), all.end());
  std::sort(allCpu.begin(), allCpu.end());
  std::printf("%-11s %6zu %7.2f ms %7.2f ms %7.2f ms %9.2f ms %6.2f ms   (target: under 16 ms)\n",
              "all", all.size(), all[all.size() / 2], all[all.size() * 99 / 100], all.back(),
              allCpu[allCpu.size() / 2], allCpu[allCpu.size() * 99 / 100]);
  double total = 0;
  for (double v : all) total += v;
  std::printf("share of the time in the key event, search and list reset: %.0f%%\n",
              100.0 * searchPart / total);
  return 0;
}
