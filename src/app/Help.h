// The help item: the help document goes out to a private per-user folder on every click, replacing
// what is there, and the desktop opens it; when the desktop has no handler or its handler fails,
// an HTML document is shown in a viewer of our own.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QProcess;
class QTextBrowser;
class QWidget;

namespace vd::app {

// "help.chm" for a compiled help file (it begins with "ITSF"), "help.html" for anything else.
QString HelpFileName(std::span<const std::uint8_t> image);

// The user's cache folder of this application, created owner-only when missing.
QString HelpDirectory();

// Writes the image into dir, replacing the file. The path written, or empty when it failed.
QString WriteHelpFile(std::span<const std::uint8_t> image, const QString& dir);

// The help document sets dark text and leaves the page to the viewer: a viewer of our own shows
// it on a light page, whatever the desktop's colours (the looks' style sheets do the same).
void UseHelpPageColours(QWidget* viewer);

class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual void Open(const QString& path) = 0;
  // The window's text size, which a viewer of our own follows.
  virtual void followTextSize(int percent) { (void)percent; }
};

class DesktopHelpOpener final : public HelpOpener {
 public:
  // handler: the desktop's program that opens a file with whatever the user chose for its type;
  // it reports failure by its exit status.
  explicit DesktopHelpOpener(QString handler = QStringLiteral("xdg-open"));
  ~DesktopHelpOpener() override;
  void Open(const QString& path) override;
  void followTextSize(int percent) override;

  // Our own viewer, once it was needed.
  QTextBrowser* viewer() const { return viewer_.get(); }
  // Handlers started and not yet ended: none left means each one's verdict has been acted on.
  std::size_t handlersRunning() const { return running_.size(); }

 private:
  void Launch(const QString& path);
  void Forget(QProcess* process);
  void ShowInApplication(const QString& path);

  QString handler_;
  std::vector<QProcess*> running_;
  std::unique_ptr<QTextBrowser> viewer_;
  int percent_ = 100;
};

}  // namespace vd::app
