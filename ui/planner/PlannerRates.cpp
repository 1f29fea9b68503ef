#include "PlannerRates.h"

#include <QCoreApplication>
#include <cstdlib>
#include <variant>

#include "PlanText.h"

namespace gjj {

PlannerRates::PlannerRates(QObject* parent) : PlannerRates(StandardLayers(), parent) {}

PlannerRates::PlannerRates(std::vector<plan::RateLayer> layers, QObject* parent)
    : QObject(parent), layers_(std::move(layers)) {
  reload();
}

std::vector<plan::RateLayer> PlannerRates::StandardLayers() {
  const std::filesystem::path program_dir = QCoreApplication::applicationDirPath().toStdString();
  return plan::StandardRateLayers(program_dir, plan::kInstalledRatesPath,
                                  std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void PlannerRates::reload() {
  auto read = plan::ReadRateLayers(layers_);
  if (auto* layered = std::get_if<plan::LayeredRates>(&read)) {
    table_ = std::move(layered->table);
    problem_.clear();
  } else {
    // The last good table stays: a broken user file should not take every rate away.
    problem_ = QString::fromStdString(std::get<plan::RateLayerError>(read).error.message);
  }
  emit changed();
}

QString PlannerRates::KnownUntilText() const {
  if (const auto until = table_.KnownUntil()) {
    return QStringLiteral("利率表更新至 %1").arg(QString::fromStdString(plan::DateText(*until)));
  }
  return QStringLiteral("没有利率表");
}

}  // namespace gjj
