#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace gjj {

void InstallSettingsLocation() {
  QCoreApplication::setOrganizationName(QStringLiteral("gjj"));
  QCoreApplication::setApplicationName(QStringLiteral("gjj"));
  CarryOverOldSettings();
}

void CarryOverOldSettings() {
  QSettings now;
  if (QFileInfo::exists(now.fileName())) return;
  // Qt's own name for a missing organisation.
  const QSettings old(QSettings::defaultFormat(), QSettings::UserScope,
                      QStringLiteral("Unknown Organization"), QCoreApplication::applicationName());
  if (old.fileName() == now.fileName() || !QFileInfo::exists(old.fileName())) return;
  for (const QString& key : old.allKeys()) now.setValue(key, old.value(key));
  now.sync();
}

}  // namespace gjj
