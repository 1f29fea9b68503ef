// The rate table the planner computes with: the standard layers (the shipped table, the
// downloaded one, then the user's file), read once and again on reload() — which RateTableNotice
// triggers when the background fetch stores a newer table. Windows follow changed().
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "gjj/plan/RateTable.h"
#include "gjj/rates/RateLayers.h"

namespace gjj {

class PlannerRates : public QObject {
  Q_OBJECT
 public:
  // The standard layers for this program (its folder, the installed table, the XDG data folder).
  explicit PlannerRates(QObject* parent = nullptr);
  // Given layers, for tests and for a one-run replacement.
  PlannerRates(std::vector<plan::RateLayer> layers, QObject* parent = nullptr);

  // The table read last; empty when no layer could be read.
  const plan::RateTable& Table() const { return table_; }
  // Why the table could not be read ("" when it could): the file and the first problem in it.
  const QString& Problem() const { return problem_; }

  // Where the latest entry comes from: "利率表更新至 2025-05-20（内置）", or a note that the
  // table is missing.
  QString KnownUntilText() const;
  // Counts the tables read: a result computed with an older version is from an older table.
  int Version() const { return version_; }

  // Reads the layers again; emits changed() whatever the outcome (a failed read keeps the table
  // and its version).
  void reload();

  static std::vector<plan::RateLayer> StandardLayers();

 signals:
  void changed();

 private:
  std::vector<plan::RateLayer> layers_;
  plan::RateTable table_;
  std::optional<plan::LatestEntry> latest_;
  QString problem_;
  int version_ = 0;
};

}  // namespace gjj
