#include "app/QSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <limits>

#include "app/UiText.h"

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

std::unique_ptr<QSettings> OpenUserSettings(const SettingsPlace& place) {
  return place.fullKey ? std::make_unique<QSettings>(Key(place.name), QSettings::NativeFormat)
                       : std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                     Key(place.name));
}

QSettingsStore::QSettingsStore(const SettingsPlace& place) : typedValues_(place.typedValues) {
  // A store of the system's own (the registry) is no file anybody could put something else in
  // place of.
  if (!place.fullKey) {
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(Key(place.name) + QStringLiteral(".conf"));
    if (const QString why = FileProblem(path); !why.isEmpty()) {
      problem_ = ui::kSettingsNotAFile.arg(path, why);
      return;
    }
  }
  settings_ = OpenUserSettings(place);
}

QSettingsStore::~QSettingsStore() = default;

std::optional<std::uint32_t> QSettingsStore::ReadDword(std::string_view name) {
  const QString key = Key(name);
  if (!settings_) return std::nullopt;
  if (settings_->status() != QSettings::NoError || !settings_->contains(key)) return std::nullopt;
  const QVariant stored = settings_->value(key);
  // The registry says what a value is: a string, a 64-bit or a binary value under the name is
  // not the 32-bit value the program writes, so it is treated as missing.
  if (typedValues_ && stored.typeId() != QMetaType::Int && stored.typeId() != QMetaType::UInt) {
    return std::nullopt;
  }
  bool ok = false;
  const qlonglong v = stored.toLongLong(&ok);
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
