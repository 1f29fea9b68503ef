#include "AccountEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccountBox.h"
#include "ErrorReport.h"
#include "OffsetEditor.h"
#include "PlanDocument.h"
#include "PlannerStyle.h"

namespace gjj {
namespace {

// A new account: nothing in it yet, deposits on the 1st at the highest shares; the user types
// the balance and base from the centre's statement.
plan::Account NewAccount(bool borrower) {
  plan::Account a;
  a.who = borrower ? "借款人" : "配偶";
  a.personal_e4 = a.employer_e4 = 1200;
  a.deposit_day = 1;
  return a;
}

}  // namespace

AccountEditor::AccountEditor(QWidget* parent)
    : QGroupBox(QStringLiteral("公积金账户"), parent), runs_(new TypingRun(this)) {
  setObjectName(QStringLiteral("Accounts"));
  setToolTip(QStringLiteral(
      "公积金账户与贷款并行：每月缴存，按日计息（利率表的公积金存款利率），每年 6 月 30 日"
      "结息；可以月冲或年冲还贷。结果中有账户支付、自付和净支出。"));
  auto* layout = new QVBoxLayout(this);
  message_ = MakeErrorLabel(this, "AccountsMessage");
  layout->addWidget(message_);
  for (int k = 0; k < 2; ++k) {
    boxes_[static_cast<std::size_t>(k)] = new AccountBox(*runs_, k, this);
    layout->addWidget(boxes_[static_cast<std::size_t>(k)]);
    boxes_[static_cast<std::size_t>(k)]->hide();
    connect(boxes_[static_cast<std::size_t>(k)], &AccountBox::inputErrorsChanged, this,
            &AccountEditor::inputErrorsChanged);
  }
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("AddAccount"));
  auto* add_row = new QHBoxLayout;
  add_row->addWidget(add_);
  add_row->addStretch();
  layout->addLayout(add_row);
  offset_ = new OffsetEditor(*runs_, this);
  layout->addWidget(offset_);
  connect(offset_, &OffsetEditor::inputErrorsChanged, this, &AccountEditor::inputErrorsChanged);
  connect(add_, &QPushButton::clicked, this, GuardedSlot([this] {
            runs_->Edit(QStringLiteral("添加公积金账户"), {}, [](plan::Plan& p) {
              if (p.accounts.size() < 2) p.accounts.push_back(NewAccount(p.accounts.empty()));
            });
          }));
}

void AccountEditor::SetDocument(PlanDocument* document) {
  runs_->SetDocument(document);
  for (AccountBox* box : boxes_) box->ForgetTyped();
  offset_->ForgetTyped();
  if (document != nullptr) {
    Load(document->Plan());
    return;
  }
  for (AccountBox* box : boxes_) box->hide();
  add_->hide();
  offset_->hide();
}

void AccountEditor::Load(const plan::Plan& plan) {
  runs_->Loaded();
  const std::size_t count = plan.accounts.size();
  for (std::size_t k = 0; k < boxes_.size(); ++k) {
    // A box the plan no longer has keeps nothing typed for the account that comes next.
    if (k >= count) boxes_[k]->ForgetTyped();
    boxes_[k]->setVisible(k < count);
    if (k < count) boxes_[k]->Load(plan, count == 1);
  }
  add_->setVisible(count < boxes_.size());
  add_->setText(count == 0 ? QStringLiteral("+ 添加公积金账户")
                           : QStringLiteral("+ 添加第二个账户"));
  add_->setToolTip(count == 0
                       ? QStringLiteral("添加借款人的公积金账户，算缴存、利息和冲还贷")
                       : QStringLiteral("添加第二个账户（如配偶的），借款人的账户不够时用它"));
  offset_->setVisible(count > 0);
  offset_->Load(plan);
}

bool AccountEditor::Owns(const plan::FieldPath& path) {
  if (path.list == plan::List::kAccounts) return true;
  return path.list == plan::List::kNone && !path.keys.empty() &&
         (path.keys.front() == "accounts" || path.keys.front() == "offset");
}

void AccountEditor::ShowErrors(const std::vector<std::pair<plan::FieldPath, QString>>& errors) {
  std::array<std::vector<std::pair<std::string, QString>>, 2> per_account;
  std::vector<std::pair<std::vector<std::string>, QString>> offset;
  QString whole;
  for (const auto& [path, text] : errors) {
    if (path.list == plan::List::kAccounts && path.index >= 0 && path.index < 2) {
      per_account[static_cast<std::size_t>(path.index)].emplace_back(
          path.keys.empty() ? std::string() : path.keys.front(), text);
    } else if (!path.keys.empty() && path.keys.front() == "offset") {
      offset.emplace_back(std::vector<std::string>(path.keys.begin() + 1, path.keys.end()), text);
    } else if (whole.isEmpty()) {
      whole = text;
    }
  }
  for (std::size_t k = 0; k < boxes_.size(); ++k) boxes_[k]->ShowErrors(per_account[k]);
  offset_->ShowErrors(offset);
  ShowPlannerMessage(*message_, this, whole);
}

bool AccountEditor::HasInputErrors() const {
  for (const AccountBox* box : boxes_)
    if (box->isVisibleTo(this) && box->HasInputErrors()) return true;
  return offset_->isVisibleTo(this) && offset_->HasInputErrors();
}

}  // namespace gjj
