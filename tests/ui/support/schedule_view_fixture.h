// The schedule table, shown, over a model of the most rows a schedule can have.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <climits>

#include "ScheduleView.h"
#include "ui_test_support.h"

namespace gjj::ui_test {

// Row r, column c shows "r+1:c", computed on demand.
class CountingModel : public QAbstractTableModel {
 public:
  explicit CountingModel(int rows) : rows_(rows) {}
  void SetRows(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 3;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringLiteral("%1:%2").arg(qint64{index.row()} + 1).arg(index.column());
  }

 private:
  int rows_;
};

// The schedule table, shown, over the most rows a schedule can have.
class ScheduleViewFixture : public testing::Test {
 protected:
  void SetUp() override {
    view_.resize(488, 297);
    view_.verticalHeader()->setDefaultSectionSize(20);
    view_.SetSourceModel(&model_);
    view_.horizontalHeader()->resizeSection(0, 60);
    view_.show();
    QCoreApplication::processEvents();
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendKey(&view_, key, modifiers);
  }

  CountingModel model_{INT_MAX};
  ScheduleView view_;
};

}  // namespace gjj::ui_test
