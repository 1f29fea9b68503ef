// The key figures of every scenario side by side, each beside its difference to 方案 A.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "PlanFigures.h"

class QTableWidget;

namespace gjj {

struct ScenarioFigures {
  QString name;                       // "方案 B"
  std::optional<KeyFigures> figures;  // none while the scenario has an error
};

// The rows of the comparison: a caption and, per scenario, the value and the difference to the
// first scenario ("" for the first, "—" where either has no figure).
struct ComparisonRow {
  QString caption;
  std::vector<QString> values;
  std::vector<QString> differences;
};
std::vector<ComparisonRow> CompareScenarios(const std::vector<ScenarioFigures>& scenarios);

class ScenarioComparison : public QWidget {
  Q_OBJECT
 public:
  explicit ScenarioComparison(QWidget* parent = nullptr);
  void Show(const std::vector<ScenarioFigures>& scenarios);
  QTableWidget* table = nullptr;
};

}  // namespace gjj
