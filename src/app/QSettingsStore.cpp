#include "app/QSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <limits>

#include "app/UiText.h"
#include "platform/SettingsPlace.h"

namespace vd::app {

namespace {

QString Key(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The file QSettings would read and write, looked at without following a link: a FIFO there
// would hold the start up before any window, and a link would be written through.
QString FileProblem(const QString& path) {
  const QFileInfo file(path);
  if (file.isSymLink()) return ui::kSettingsIsLink;
  if (file.exists() && !file.isFile()) return ui::kSettingsIsOther;
  return {};
}

}  // namespace

QSettingsStore::QSettingsStore() {
  const SettingsPlace place = UserSettingsPlace();
  if (place.fullKey) {
    settings_ = std::make_unique<QSettings>(Key(place.name), QSettings::NativeFormat);
    return;
  }
#ifndef Q_OS_WIN
  const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                           .filePath(Key(place.name) + QStringLiteral(".conf"));
  if (const QString why = FileProblem(path); !why.isEmpty()) {
    problem_ = ui::kSettingsNotAFile.arg(path, why);
    return;
  }
#endif
  settings_ =
      std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Key(place.name));
}

QSettingsStore::~QSettingsStore() = default;

std::optional<std::uint32_t> QSettingsStore::ReadDword(std::string_view name) {
  const QString key = Key(name);
  if (!settings_) return std::nullopt;
  if (settings_->status() != QSettings::NoError || !settings_->contains(key)) return std::nullopt;
  bool ok = false;
  const qlonglong v = settings_->value(key).toLongLong(&ok);
  // A registry DWORD may come back as a negative int; anything wider than 32 bits is unreadable.
  if (!ok || v < std::numeric_limits<std::int32_t>::min() ||
      v > static_cast<qlonglong>(std::numeric_limits<std::uint32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

bool QSettingsStore::WriteDword(std::string_view name, std::uint32_t value) {
  if (!settings_ || !settings_->isWritable()) return false;
  settings_->setValue(Key(name), QVariant::fromValue<uint>(value));
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

}  // namespace vd::app
