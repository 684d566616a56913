// The help item: the help document goes out to a private per-user folder on every click, replacing
// what is there, and the desktop opens it; without a desktop handler an HTML document is shown in a
// viewer of our own.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

class QTextBrowser;

namespace vd::app {

// "help.chm" for a compiled help file (it begins with "ITSF"), "help.html" for anything else.
QString HelpFileName(std::span<const std::uint8_t> image);

// The user's cache folder of this application, created owner-only when missing.
QString HelpDirectory();

// Writes the image into dir, replacing the file. The path written, or empty when it failed.
QString WriteHelpFile(std::span<const std::uint8_t> image, const QString& dir);

class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual void Open(const QString& path) = 0;
};

class DesktopHelpOpener final : public HelpOpener {
 public:
  DesktopHelpOpener();
  ~DesktopHelpOpener() override;
  void Open(const QString& path) override;

 private:
  void ShowInApplication(const QString& path);
  std::unique_ptr<QTextBrowser> viewer_;
};

}  // namespace vd::app
