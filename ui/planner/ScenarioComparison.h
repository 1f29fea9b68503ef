// The key figures of every scenario side by side, each beside its difference to the first one
// (方案 A until it is closed).
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "PlanFigures.h"
#include "gjj/plan/PlanQueries.h"

class QLabel;
class QTableWidget;

namespace gjj {

struct ScenarioFigures {
  QString letter;                           // "B", "27"
  std::optional<plan::KeyFigures> figures;  // none while the scenario has an error

  static QString NameOf(const QString& letter) { return QStringLiteral("方案 ") + letter; }
  QString Name() const { return NameOf(letter); }
};

// The rows of the comparison: a caption and, per scenario, the value and the difference to the
// first scenario ("" for the first, "—" where either has no figure). The accounts' figures
// (账户利息, 自付合计, 期末账户余额, 净支出) follow when a scenario has accounts, "—" for one
// without.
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

 private:
  // The table's description and the note name the scenario the differences are to.
  void ShowBase(const QString& letter);

  QTableWidget* table_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace gjj
