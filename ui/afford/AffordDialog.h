// 能贷多少: the household's fields, and what it can borrow by the quota table and the bank's
// test: every limit with its figure and source, the binding one marked, the term limit and the
// price. The fields fill a Household, each read by the household file's rule for it and the whole
// checked by the file's own check, so a bad field breaks the rule a file would, said at the field.
// The household goes to and comes from a household file (保存… / 打开…), the one `gjj-cli afford`
// reads; the window keeps its size and the last household between openings.
#pragma once

#include <QDate>
#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "DataLayers.h"
#include "gjj/afford/Afford.h"

class QCheckBox;
class QComboBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;

namespace gjj {

class LprChoices;

// The rate table to compute with, asked for at each 计算, and why it could not be read ("" when
// it could).
struct AffordRates {
  const plan::RateTable* table = nullptr;
  QString problem;
};

class AffordDialog : public QDialog {
  Q_OBJECT
 public:
  AffordDialog(std::function<AffordRates()> rates, std::vector<DataLayer> quota_layers, QDate today,
               QWidget* parent = nullptr);
  // Keeps the household of a window still open when the program ends.
  ~AffordDialog() override;

  // Computes from the fields; false when a field or a table was rejected (said at the field).
  bool Compute();
  // Reads the quota table's layers again (on opening and on 计算): a fixed file is taken, a
  // broken one said; the cities offered follow, the one chosen kept when it is still there.
  void ReadQuotaTable();
  // The household of the last 计算 that got an answer.
  const std::optional<afford::Household>& household() const { return household_; }
  // The answer on screen as text, as 复制 copies it ("" without one).
  QString AnswerText() const;

  // 保存… and 打开… without their file dialogs: false, with the file and the problem said above
  // the answer, when the household was not written or read (the fields stay as they were).
  bool SaveHouseholdTo(const QString& path);
  bool OpenHouseholdFile(const QString& path);
  // Who answers the file dialogs' question (tests): the path chosen, empty when cancelled.
  using PathAsker = std::function<QString(bool saving, const QString& suggested)>;
  void SetPathAsker(PathAsker ask) { ask_path_ = std::move(ask); }

 signals:
  // 生成贷款方案: the plan of the answer last computed.
  void planAsked(const plan::Plan& plan);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QLineEdit* Line(const char* name, const QString& placeholder = {});
  QComboBox* Combo(const char* name, const QStringList& items);
  // The control in a box with its message under it, answering for the household input at
  // `path` (afford::HouseholdInput).
  QWidget* AtField(QWidget* control, afford::DocPath path);
  void ShowError(const afford::AffordError& error);
  void ClearMessages();
  void FillCities();
  // The city rule's bonuses as boxes, those ticked kept ticked; `claimed`, when given, are ticked
  // instead, a tag the rule does not offer kept as a box of its own for 计算 to refuse.
  void FillBonuses(const std::vector<std::string>* claimed = nullptr);
  // Greys the answer and disables 生成贷款方案 until the next 计算.
  void AnswerOutdated();
  std::variant<afford::Household, afford::AffordError> HouseholdFromFields() const;
  // Shows `household` in the fields (its city is one the table offers).
  void ShowHousehold(const afford::Household& household);
  // Asks for a file and saves to or opens it.
  void SaveHousehold();
  void OpenHousehold();
  // The window's size and its household (when the fields make one) for the next opening.
  void KeepForNextOpening() const;
  void RestoreFromLastOpening();
  QString AnswerHtml() const;

  std::function<AffordRates()> rates_;
  std::vector<DataLayer> quota_layers_;
  std::shared_ptr<const afford::QuotaTable> table_;
  QString table_problem_;
  QDate today_;

  struct FieldAt {
    afford::DocPath path;
    QWidget* control;
    QLabel* message;
  };
  std::vector<FieldAt> fields_;

  QComboBox* city_ = nullptr;
  QVariant city_wanted_;  // the file's name of the city chosen
  QComboBox* home_ = nullptr;
  QCheckBox* two_ = nullptr;
  struct BorrowerFields {
    QLineEdit* birth;
    QComboBox* category;
    QLineEdit* income;
    QLineEdit* base;
    QLineEdit* balance;
    QLineEdit* months;
  };
  BorrowerFields borrowers_[2]{};
  QLineEdit* debts_ = nullptr;
  QLineEdit* cash_ = nullptr;
  QLineEdit* price_ = nullptr;
  QLineEdit* area_ = nullptr;
  QWidget* bonuses_ = nullptr;
  std::vector<QCheckBox*> bonus_boxes_;
  // The bonuses in the order they were claimed (a file's order, then as ticked): the household
  // lists its claims so, whatever the order of the boxes.
  std::vector<std::string> claim_order_;
  QLineEdit* start_ = nullptr;
  QLineEdit* months_ = nullptr;
  QComboBox* method_ = nullptr;
  QComboBox* provident_ = nullptr;
  // The commercial part's rate: the LPR with a spread, or a fixed rate, each on its own page.
  QComboBox* commercial_model_ = nullptr;
  QStackedWidget* commercial_pages_ = nullptr;
  QLineEdit* fixed_ = nullptr;
  LprChoices* lpr_choices_ = nullptr;  // the commercial part's tenor and repricing day
  QComboBox* lpr_ = nullptr;
  QLineEdit* spread_ = nullptr;
  QComboBox* reprice_ = nullptr;
  QPlainTextEdit* set_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* stale_note_ = nullptr;
  QTextBrowser* result_ = nullptr;
  QPushButton* make_plan_ = nullptr;
  QPushButton* copy_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PathAsker ask_path_;
  QString file_;  // the household file last saved or opened

  std::optional<afford::Household> household_;
  std::optional<afford::Answer> answer_;
  std::shared_ptr<const afford::QuotaTable> answer_table_;  // the table answer_ points into
};

}  // namespace gjj
