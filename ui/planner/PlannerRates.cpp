#include "PlannerRates.h"

#include <QCoreApplication>
#include <cstdlib>
#include <variant>

#include "ErrorReport.h"
#include "RateTableNotice.h"

namespace gjj {

PlannerRates::PlannerRates(QObject* parent) : PlannerRates(StandardLayers(), parent) {}

PlannerRates::PlannerRates(std::vector<plan::RateLayer> layers, QObject* parent)
    : QObject(parent), layers_(std::move(layers)) {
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
  auto read = plan::ReadRateLayers(layers_, plan::FileKinds::kRegularOnly);
  if (auto* layered = std::get_if<plan::LayeredRates>(&read)) {
    table_ = std::move(layered->table);
    latest_ = layered->latest;
    problem_.clear();
    ++version_;
  } else {
    // The last good table stays: a broken user file should not take every rate away.
    problem_ =
        QString::fromStdString(plan::RateLayerErrorText(std::get<plan::RateLayerError>(read)));
  }
  emit changed();
}

QString PlannerRates::KnownUntilText() const {
  if (latest_) return QString::fromStdString(plan::LatestEntryNote(*latest_));
  return QStringLiteral("没有利率表");
}

}  // namespace gjj
