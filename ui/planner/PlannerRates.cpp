/*
 * Keeps the planner's rate table in step with its layer files. On construction and on each
 * RateTableNotice update, it reads all layers, leaves out unusable ones and joins their errors
 * into one problem text. It counts the version up only when the table or its latest entry differs.
 * refresh() compares the files' stamps with those taken at the last read and reloads only on a
 * difference.
 */
#include "PlannerRates.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <variant>

#include "ErrorReport.h"
#include "RateTableNotice.h"

namespace gjj {

PlannerRates::PlannerRates(QObject* parent) : PlannerRates(StandardLayers(), parent) {}

PlannerRates::PlannerRates(std::vector<plan::RateLayer> layers, QObject* parent)
    : QObject(parent), layers_(std::move(layers)) {
  // The table is read before the notice is connected, so Table() is filled as soon as the
  // constructor returns.
  reload();
  connect(RateTableNotice::Instance(), &RateTableNotice::updated, this,
          GuardedSlot([this] { reload(); }));
}

std::vector<plan::RateLayer> PlannerRates::StandardLayers() {
  const std::filesystem::path program_dir = QCoreApplication::applicationDirPath().toStdString();
  return plan::StandardRateLayers(program_dir, plan::kInstalledRatesPath,
                                  std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void PlannerRates::reload() {
  // The stamps are taken before the read, so a file written during the read no longer matches and
  // is read again at the next refresh().
  stamps_ = StampLayers(layers_);
  auto read = plan::ReadRateLayers(layers_, FileKinds::kRegularOnly, BadLayers::kLeaveOut);
  // Left out, never stopped at: a broken user file must not take the shipped rates away.
  auto& layered = std::get<plan::LayeredRates>(read);
  QStringList problems;
  for (const plan::RateLayerError& error : layered.left_out)
    problems << QString::fromStdString(plan::RateLayerErrorText(error));
  problem_ = problems.join(u'；');
  // Version 0 means nothing was read yet, so the first reload always makes it 1. After that it
  // grows only when the table or its latest entry changed, so an outcome holding a smaller version
  // was computed with an older table.
  if (version_ == 0 || layered.table != table_ || layered.latest != latest_) ++version_;
  table_ = std::move(layered.table);
  latest_ = layered.latest;
  emit changed();
}

void PlannerRates::refresh() {
  if (StampLayers(layers_) != stamps_) reload();
}

QString PlannerRates::KnownUntilText() const {
  if (latest_) return QString::fromStdString(plan::LatestEntryNote(*latest_));
  return QStringLiteral("没有利率表");
}

}  // namespace gjj
