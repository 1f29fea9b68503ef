// The questions the planner asks and the messages it gives, replaceable so that tests never
// block. An empty member restores the real dialog.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace gjj {

struct PlanPrintout;

enum class SaveChoice { kSave, kDiscard, kCancel };

struct PlannerDialogs {
  std::function<QString(QWidget* parent, const QString& suggested)> open_path;  // "" cancels
  std::function<QString(QWidget* parent, const QString& suggested)> save_path;  // "" cancels
  std::function<QString(QWidget* parent, const QString& suggested)> csv_path;   // "" cancels
  std::function<void(QWidget* parent, const QString& text)> message;
  // Unsaved changes in `name`: save them, drop them, or stay.
  std::function<SaveChoice(QWidget* parent, const QString& name)> ask_save;
  // The file at `path` changed on disk since the plan was read from or written to it: overwrite
  // it (true) or save nothing.
  std::function<bool(QWidget* parent, const QString& path)> overwrite_changed;
  // The print preview of `printout`, from which the user prints or saves a PDF.
  std::function<void(QWidget* parent, const PlanPrintout& printout)> print;
  // A monthly budget in fen, asked under `note` (what the answer assumes; may be empty); nullopt
  // cancels.
  std::function<std::optional<std::int64_t>(QWidget* parent, const QString& title,
                                            const QString& note)>
      budget;
};
void SetPlannerDialogs(PlannerDialogs dialogs);

QString AskOpenPlanPath(QWidget* parent, const QString& suggested);
QString AskSavePlanPath(QWidget* parent, const QString& suggested);
QString AskCsvPath(QWidget* parent, const QString& suggested);
void TellPlanner(QWidget* parent, const QString& text);
SaveChoice AskSavePlan(QWidget* parent, const QString& name);
bool AskOverwriteChanged(QWidget* parent, const QString& path);
// The preview paints its pages with a progress window that can stop it.
void ShowPlanPrintPreview(QWidget* parent, const PlanPrintout& printout);
// Asks for a monthly budget in 元, with `note` above the field when there is one; nullopt when
// the user cancels or types no amount (said so).
std::optional<std::int64_t> AskBudget(QWidget* parent, const QString& title,
                                      const QString& note = {});

}  // namespace gjj
