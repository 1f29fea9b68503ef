// The program's only top-level window: a borderless, fixed-size window drawn from pictures, with
// the calculator panel in the middle, title-bar picture buttons, drag areas and web links.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QMouseEvent;

namespace gjj {

struct CalculatorInputs;
class PlannerWindow;
class TFrmGjj;
class TMyImage;

// The background version check, started once when the main window is first shown. It runs on
// its own detached thread; nothing keeps or waits for it.
class TOurThread {
 public:
  TOurThread() = delete;
  static void Start();
};

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 933;
  static constexpr int kClientHeight = 577;

  explicit TFrmMain(QWidget* parent = nullptr);

  TFrmGjj* Calculator() const { return FrmGjj1; }

  // The planner window opened from the schedule's menu (在贷款方案中打开…) with one part made
  // from the calculator's inputs; reused while it is open. Null before the first use, and
  // OpenInPlanner opens nothing (null) while the inputs are no plan's (the entry is disabled).
  PlannerWindow* Planner() const;
  PlannerWindow* OpenInPlanner();
  QAction* OpenInPlannerAction() const { return to_planner_; }

  // What FormShow starts; tests replace it so that no network check runs.
  static void SetUpdateStarter(std::function<void()> starter);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void FormShow();
  void BtnCloseClick();
  void BtnCloseMouseMove();
  void BtnCloseMouseLeave();
  void BtnMiniClick();
  void BtnMiniMouseMove();
  void BtnMiniMouseLeave();
  void Label6Click();
  void FrmGjj1BtnResetClick();

 private:
  void CreatePictures();
  void CreateLabels();
  void CreateCalculator();
  // A web link to the home page: a click (see TMyImage) opens it.
  TMyImage* MakeLink(const char* name, const QString& text, const QRect& geometry);
  // Any mouse button on the banner, the title or the margin drags the window.
  void Panel1MouseDown(QMouseEvent* event);
  void ShowButtonState(TMyImage* button, int index);
  // Enables 在贷款方案中打开… for inputs a plan can hold, else disables it and says why.
  void UpdatePlannerAction();
  CalculatorInputs CalculatorFields() const;

  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* Image3 = nullptr;
  TMyImage* BtnClose = nullptr;
  TMyImage* BtnMini = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Image4 = nullptr;
  TMyImage* Label2 = nullptr;
  TMyImage* Label6 = nullptr;
  TMyImage* Label7 = nullptr;
  QWidget* Panel1 = nullptr;
  TFrmGjj* FrmGjj1 = nullptr;
  // 0 minimise normal, 1 minimise lit, 2 close normal, 3 close lit
  std::array<QPixmap, 4> ImageList1;

  QPointer<PlannerWindow> planner_;
  QAction* to_planner_ = nullptr;
  bool shown_ = false;
  // Fallback drag where the window system cannot move the window itself.
  bool manual_drag_ = false;
  QPoint drag_offset_;
};

}  // namespace gjj
