// The part editor's page for 基准利率 × 倍数: the factor as typed, exactly, and when the rate
// resets.
#pragma once

#include <QWidget>
#include <optional>

#include "gjj/plan/PlanTypes.h"

class QRadioButton;

namespace gjj {

class DecimalField;

class BenchmarkRatePage : public QWidget {
 public:
  explicit BenchmarkRatePage(QWidget* parent = nullptr);

  DecimalField* Factor() const { return factor_; }
  QRadioButton* January() const { return january_; }
  QRadioButton* Anniversary() const { return anniversary_; }
  // The rate the page reads as; nullopt while the factor is no number in range.
  std::optional<plan::RateModel> Typed() const;
  // Shows `benchmark`; a factor typed that the plan did not take stays when `keep_factor`.
  void Show(const plan::BenchmarkRate& benchmark, bool keep_factor);

 private:
  DecimalField* factor_;
  QRadioButton* january_;
  QRadioButton* anniversary_;
};

}  // namespace gjj
