// The fields of one part of a plan: kind, amount, term, method and rate model, with the rate in
// force now. Each change is one edit of the document; errors show under their field.
#pragma once

#include <QGroupBox>
#include <QString>
#include <optional>

#include "gjj/plan/PlanTypes.h"
#include "gjj/planfile/FieldError.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace gjj {

class DecimalField;
class LprChoices;
class MoneyField;
class WholeNumberField;
class PlanDocument;

class PartEditor : public QGroupBox {
  Q_OBJECT
 public:
  PartEditor(PlanDocument& document, int index, QWidget* parent = nullptr);

  int Index() const { return index_; }
  // The part now shown is the plan's `index`th (parts before it were added or removed).
  void SetIndex(int index);
  // Drops typed texts the plan never took, with their messages: the part shown is another one.
  void ForgetTyped();
  // Shows a part of another scenario's plan from now on.
  void SetDocument(PlanDocument& document) { document_ = &document; }
  // Shows the part as the document has it, leaving text that already says the same alone.
  void Load(const plan::Part& part, bool can_remove);
  // Messages for this part's fields: the path after "parts[K]" ("amount", "rate.fixed", ...)
  // and the text; an empty list clears them.
  void ShowErrors(const std::vector<std::pair<plan::FieldPath, QString>>& errors);
  // "当前利率 3.20%；利率表更新至 2025-05-20（内置）"; nullopt rate shows "—".
  void ShowRateNow(std::optional<plan::Rate> rate, const QString& table_note);
  // A typed text that is no amount or rate: the plan cannot take it, so nothing is computed.
  bool HasInputErrors() const;
  // The part's fields in the order Tab visits them.
  std::vector<QWidget*> TabChain() const;

 signals:
  void inputErrorsChanged();
  // 月供 → 金额 (`months` false) or 月供 → 期限 asked for this part.
  void solveAsked(int index, bool months);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Describe();
  void Change(const QString& text, const QString& field,
              const std::function<void(plan::Part&)>& change);
  void AmountEdited();
  void TermEdited();
  void ModelChosen(int index);
  // Puts the rate model a typed text reads as into the part, one undo step named `what`; a text
  // that reads as nothing shows `problem` at `field` and keeps the model the typing run began with.
  void ApplyTypedRate(const QString& what, const QString& key, QWidget* field,
                      const std::optional<plan::RateModel>& typed, const QString& problem);
  void FixedRateEdited();
  void LprEdited();
  void BenchmarkEdited();
  void SetInputError(QLabel* label, QWidget* field, const QString& text);
  // The part as it was when the field being typed in was entered: a text refused puts its value
  // back to this, not to what its first keys made.
  const plan::Part& RunStart();

  PlanDocument* document_;
  int index_;
  QComboBox* kind_ = nullptr;
  MoneyField* amount_ = nullptr;
  WholeNumberField* years_ = nullptr;
  WholeNumberField* months_ = nullptr;
  QRadioButton* installment_ = nullptr;
  QRadioButton* principal_ = nullptr;
  QComboBox* model_ = nullptr;  // 固定利率, LPR, 公积金利率, 基准利率 × 倍数
  QLineEdit* fixed_rate_ = nullptr;
  LprChoices* lpr_ = nullptr;   // the LPR page's tenor, repricing day and cycle
  QComboBox* tenor_ = nullptr;  // 5 年期, 1 年期
  DecimalField* spread_ = nullptr;
  QRadioButton* reprice_january_ = nullptr;
  QRadioButton* reprice_anniversary_ = nullptr;
  QComboBox* cycle_ = nullptr;  // 12, 6, 3 个月
  DecimalField* factor_ = nullptr;
  QRadioButton* benchmark_january_ = nullptr;
  QRadioButton* benchmark_anniversary_ = nullptr;
  QComboBox* home_ = nullptr;  // 首套, 二套
  QLabel* rate_now_ = nullptr;
  QToolButton* duplicate_ = nullptr;
  QToolButton* remove_ = nullptr;
  QToolButton* solve_ = nullptr;  // 月供 → 金额, 月供 → 期限
  QStackedWidget* rate_pages_ = nullptr;
  QLabel* amount_msg_ = nullptr;
  QLabel* term_msg_ = nullptr;
  QLabel* rate_msg_ = nullptr;
  QLabel* part_msg_ = nullptr;
  bool amount_unparsed_ = false;
  bool rate_unparsed_ = false;
  bool term_unparsed_ = false;
  bool spread_unparsed_ = false;
  bool factor_unparsed_ = false;
  std::optional<plan::Part> run_start_;
  bool changing_ = false;  // within an edit of this part's own
};

}  // namespace gjj
