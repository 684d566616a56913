// From a keystroke in a search field to the repainted result list, on three generated towns: the
// default one (25,000 residential entries, 3,000 organisation lines), one filled to the tables'
// capacity (32,768 and 8,192), and the default one with every surname, street, organisation and
// department stretched to 60 to 200 letters. Each keystroke is timed from the key event to the end
// of a synchronous repaint of the list; the report gives the median, the 99th percentile and the
// maximum per field, and how many keystrokes took longer than a frame (16 ms).
//
// Usage: bench_app_keystroke [--town default|largest|long-names] [work-dir]
// Without --town all three towns run, each in its own folder under the work folder (by default
// the system's temporary folder). Needs dialum-db beside it to generate the towns.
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

// Status 2 is a run that ended with warnings (a generated town has a few odd rows on purpose);
// only 1 is a failure.
bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(program, args);
  const bool finished = p.waitForFinished(600000);
  if (!finished || p.exitStatus() != QProcess::NormalExit ||
      (p.exitCode() != 0 && p.exitCode() != 2)) {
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

// The fields of one line of a generated CSV table ("" doubles a quote inside quotes).
QStringList SplitCsvLine(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += c;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.append(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.append(field);
  return fields;
}

QString JoinCsvLine(const QStringList& fields) {
  QStringList out;
  for (QString f : fields) {
    if (f.contains(',') || f.contains('"')) f = '"' + f.replace('"', QStringLiteral("\"\"")) + '"';
    out.append(f);
  }
  return out.join(',');
}

// Row k's text repeated (joined by joint) to between 60 and 200 letters.
QString Stretched(const QString& text, int k, QChar joint) {
  const int length = 60 + (k * 37) % 141;
  QString out = text;
  while (out.size() < length) out += joint + text;
  out.truncate(length);
  while (out.endsWith(joint) || out.endsWith(' ')) out.chop(1);
  return out;
}

bool StretchColumn(const QString& path, const QString& column, QChar joint) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QStringList lines = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
  in.close();
  if (lines.isEmpty()) return false;
  const qsizetype at = SplitCsvLine(lines.front()).indexOf(column);
  if (at < 0) return false;
  for (qsizetype k = 1; k < lines.size(); ++k) {
    QStringList fields = SplitCsvLine(lines[k]);
    if (at >= fields.size() || fields[at].isEmpty()) continue;
    fields[at] = Stretched(fields[at], static_cast<int>(k), joint);
    lines[k] = JoinCsvLine(fields);
  }
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  out.write((lines.join('\n') + '\n').toUtf8());
  return true;
}

bool StretchNames(const QString& src) {
  return StretchColumn(src + "/residents.csv", "surname", '-') &&
         StretchColumn(src + "/streets.csv", "name", ' ') &&
         StretchColumn(src + "/organisations.csv", "name", ' ') &&
         StretchColumn(src + "/departments.csv", "name", ' ');
}

struct Town {
  const char* name;
  QStringList generate;  // options of dialum-db generate
  bool longNames;
};

const Town kTowns[] = {
    {"default", {}, false},
    {"largest", {"--residents", "32768", "--org-lines", "8192"}, false},
    {"long-names", {}, true},
};

// The town's compiled directory in work (made there if missing); empty when it could not be made.
QString Prepare(const Town& town, const QString& work) {
  const QString dialumDb = QCoreApplication::applicationDirPath() + "/dialum-db";
  if (QFile::exists(work + "/vdb/flat.vdb")) return work + "/vdb";
  QDir().mkpath(work);
  if (!Run(dialumDb, QStringList{"generate"} + town.generate + QStringList{work + "/src"}))
    return {};
  if (town.longNames && !StretchNames(work + "/src")) {
    std::fprintf(stderr, "could not stretch the names in %s\n", qPrintable(work + "/src"));
    return {};
  }
  if (!Run(dialumDb, {"compile", work + "/src", work + "/vdb"})) return {};
  return work + "/vdb";
}

std::vector<double> cpuTimes;
double searchPart = 0;  // key event, search and list reset, summed over all keystrokes

// One keystroke: the key event into the field, the search it runs, what it queued, and the list
// drawn again.
double Keystroke(QWidget* field, QTableView* list, int key, const QString& text) {
  QElapsedTimer t;
  t.start();
  const double cpu0 = ThreadCpuMs();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &release);
  searchPart += static_cast<double>(t.nsecsElapsed()) / 1e6;
  // What the window does once the event loop turns again after the key: the work the new list
  // queued (its columns shared out anew), then the repaint.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  list->viewport()->repaint();
  cpuTimes.push_back(ThreadCpuMs() - cpu0);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Case {
  int item;
  const char* field;
  QStringList queries;
};

// Types the cases into a window over the town's directory and prints the times; false when the
// directory did not load.
bool Measure(const QString& vdb) {
  EmbeddedDirectory directory([&vdb] { return LoadFrom(vdb); });
  MemoryStore store;
  NoHelp help;
  FormServices services;
  services.directory = &directory;
  services.settings = &store;
  services.help = &help;
  bool loaded = true;
  services.loadFailed = [&loaded](const vd::UserFacingError& e) {
    std::fprintf(stderr, "load failed: %s\n", e.what());
    loaded = false;
  };
  TSingleForm form(services);
  form.show();
  form.StartTimer->stop();
  form.StartTimerTimer();
  if (!loaded) return false;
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
  searchPart = 0;
  std::printf("%-11s %6s %9s %9s %9s %12s %9s %9s %6s\n", "field", "keys", "median", "p99", "max",
              "cpu median", "cpu p99", "cpu max", ">16ms");
  const auto over = [](const std::vector<double>& t) {
    return std::count_if(t.begin(), t.end(), [](double v) { return v > 16.0; });
  };
  for (const Case& c : cases) {
    form.ButtonBarItemClick(c.item);
    QCoreApplication::processEvents();
    SearchSheet* page = qobject_cast<SearchSheet*>(form.PageControl->currentWidget());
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
    std::printf("%-11s %6zu %7.2f ms %7.2f ms %7.2f ms %9.2f ms %6.2f ms %6.2f ms %6td\n", c.field,
                times.size(), times[times.size() / 2], times[times.size() * 99 / 100], times.back(),
                cpuTimes[cpuTimes.size() / 2], cpuTimes[cpuTimes.size() * 99 / 100],
                cpuTimes.back(), over(times));
  }
  std::sort(all.begin(), all.end());
  std::sort(allCpu.begin(), allCpu.end());
  std::printf(
      "%-11s %6zu %7.2f ms %7.2f ms %7.2f ms %9.2f ms %6.2f ms %6.2f ms %6td   (target: max "
      "under 16 ms)\n",
      "all", all.size(), all[all.size() / 2], all[all.size() * 99 / 100], all.back(),
      allCpu[allCpu.size() / 2], allCpu[allCpu.size() * 99 / 100], allCpu.back(), over(all));
  double total = 0;
  for (double v : all) total += v;
  std::printf("share of the time in the key event, search and list reset: %.0f%%\n",
              100.0 * searchPart / total);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpFonts();
  QString only;
  QString work = QDir::temp().filePath(QStringLiteral("vd-bench-keystroke"));
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--town") && i + 1 < args.size()) {
      only = args[++i];
    } else if (args[i].startsWith(QLatin1String("--benchmark"))) {
      continue;  // the options scripts/bench.sh gives every benchmark
    } else if (args[i].startsWith(QLatin1String("-"))) {
      std::fprintf(stderr,
                   "usage: bench_app_keystroke [--town default|largest|long-names] [work-dir]\n");
      return 1;
    } else {
      work = args[i];
    }
  }
  bool any = false;
  for (const Town& town : kTowns) {
    if (!only.isEmpty() && only != QLatin1String(town.name)) continue;
    any = true;
    std::printf("== town: %s\n", town.name);
    const QString vdb = Prepare(town, work + '/' + town.name);
    if (vdb.isEmpty() || !Measure(vdb)) return 1;
  }
  if (!any) {
    std::fprintf(stderr, "no town called %s\n", qPrintable(only));
    return 1;
  }
  return 0;
}
