// The rate table the planner computes with: the standard layers (the shipped table, the
// downloaded one, then the user's file), read once and again on reload() — which RateTableNotice
// triggers when the background fetch stores a newer table, and refresh() when a layer's file has
// changed since. A layer that cannot be used is left out and named in Problem(); the layers below
// it stay in use. Windows follow changed().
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

  // The table read last, of the layers that could be used; empty when none could.
  const plan::RateTable& Table() const { return table_; }
  // The layers left out ("" when none was), each with its file and the first problem in it.
  const QString& Problem() const { return problem_; }

  // Where the latest entry comes from: "利率表更新至 2025-05-20（内置）", or a note that the
  // table is missing.
  QString KnownUntilText() const;
  // Counts the tables read: a result computed with an older version is from an older table.
  int Version() const { return version_; }

  // Reads the layers again and emits changed(); the version counts up when the table read
  // differs from the one in use.
  void reload();
  // Reads the layers again when a file among them was written, replaced, added or removed since
  // they were read last: a mended user file is taken in without a restart.
  void refresh();

  static std::vector<plan::RateLayer> StandardLayers();

 signals:
  void changed();

 private:
  std::vector<plan::RateLayer> layers_;
  std::vector<FileStamp> stamps_;  // the layers' files when they were read last
  plan::RateTable table_;
  std::optional<plan::LatestEntry> latest_;
  QString problem_;
  int version_ = 0;
};

}  // namespace gjj
