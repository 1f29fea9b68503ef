// The part editor's page for the provident fund's own rate: first or second home.
#pragma once

#include <QWidget>

#include "gjj/plan/PlanTypes.h"

class QComboBox;

namespace gjj {

class ProvidentRatePage : public QWidget {
 public:
  explicit ProvidentRatePage(QWidget* parent = nullptr);

  QComboBox* Home() const { return home_; }
  plan::Home Chosen() const;
  void Show(const plan::ProvidentRate& provident);

 private:
  QComboBox* home_;  // 首套, 二套
};

}  // namespace gjj
