// The settings file's place, and what earlier versions saved under Qt's "Unknown Organization"
// carried over once, in a temporary config folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include "SettingsLocation.h"

namespace gjj {
namespace {

class SettingsLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    // What $XDG_CONFIG_HOME decides for the program, set here for this process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_.path());
    QCoreApplication::setApplicationName(QStringLiteral("gjj"));
  }
  void TearDown() override {
    QCoreApplication::setOrganizationName(organization_);
    QCoreApplication::setApplicationName(application_);
  }

  QString OldFile() const {
    return config_.filePath(QStringLiteral("Unknown Organization/gjj.conf"));
  }
  QString NewFile() const { return config_.filePath(QStringLiteral("gjj/gjj.conf")); }
  static void Write(const QString& organization, const QString& key, const QVariant& value) {
    QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, organization,
                       QStringLiteral("gjj"));
    settings.setValue(key, value);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }

  QTemporaryDir config_;
  QString organization_ = QCoreApplication::organizationName();
  QString application_ = QCoreApplication::applicationName();
};

TEST_F(SettingsLocationTest, TheOldFileIsCarriedOverOnceAndKept) {
  const QStringList recent{QStringLiteral("/home/u/房贷.gjjplan"),
                           QStringLiteral("/tmp/b.gjjplan")};
  QCoreApplication::setOrganizationName({});
  Write(QStringLiteral("Unknown Organization"), QStringLiteral("planner/recent"), recent);
  Write(QStringLiteral("Unknown Organization"), QStringLiteral("planner/size"), QSize(1250, 800));
  const QByteArray old = Read(OldFile());

  InstallSettingsLocation();
  EXPECT_EQ(QSettings().fileName(), NewFile());
  EXPECT_EQ(QSettings().value(QStringLiteral("planner/recent")).toStringList(), recent);
  EXPECT_EQ(QSettings().value(QStringLiteral("planner/size")).toSize(), QSize(1250, 800));
  EXPECT_EQ(Read(OldFile()), old);

  // Once: later changes to either file stay where they were made.
  const QStringList mine{QStringLiteral("/new.gjjplan")};
  QSettings().setValue(QStringLiteral("planner/recent"), mine);
  Write(QStringLiteral("Unknown Organization"), QStringLiteral("planner/size"), QSize(1, 1));
  InstallSettingsLocation();
  EXPECT_EQ(QSettings().value(QStringLiteral("planner/recent")).toStringList(), mine);
  EXPECT_EQ(QSettings().value(QStringLiteral("planner/size")).toSize(), QSize(1250, 800));
}

TEST_F(SettingsLocationTest, ANewFileIsNeverOverwrittenAndNothingIsMadeFromNothing) {
  InstallSettingsLocation();
  EXPECT_FALSE(QFile::exists(NewFile()));  // no old file: nothing to write yet

  Write(QStringLiteral("gjj"), QStringLiteral("planner/size"), QSize(900, 700));
  Write(QStringLiteral("Unknown Organization"), QStringLiteral("planner/size"), QSize(1, 1));
  Write(QStringLiteral("Unknown Organization"), QStringLiteral("planner/recent"),
        QStringList{QStringLiteral("/x.gjjplan")});
  InstallSettingsLocation();
  EXPECT_EQ(QSettings().value(QStringLiteral("planner/size")).toSize(), QSize(900, 700));
  EXPECT_FALSE(QSettings().contains(QStringLiteral("planner/recent")));
}

}  // namespace
}  // namespace gjj
