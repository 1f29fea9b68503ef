// The chart and print-preview windows come from a module of their own, loaded when one of them
// first opens: Qt Charts and Qt Print Support (and the OpenGL they bring) then cost nothing at
// start-up. This header is all the program sees of the module; it names no class of either.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QWidget;

namespace gjj {

struct ChartCurve {
  QString name;
  QList<QPointF> points;
};

// A chart with a title, titled value axes fitted around every point (zero included unless
// y_margin says otherwise), and the legend below. Screen readers hear it as a chart.
struct ChartRequest {
  // kLines: each curve a line. kStacked: each curve the top of a filled band named by the curve,
  // the first band from zero, each next one from the curve before it.
  enum class Style { kLines, kStacked };
  QString title;
  QString x_title;
  QString y_title;
  Style style = Style::kLines;
  std::vector<ChartCurve> curves;
  // About this many steps between the x labels, at round numbers from 0.
  int x_steps = 6;
  // Decimals of the y labels.
  int y_decimals = 0;
  // Above 0: the y axis spans the points with this much room above and below (not below 0)
  // instead of reaching down to zero, so that small changes are seen.
  double y_margin = 0;
};

// What the module offers. The first member is the table's size, so that a module from another
// build is refused instead of called wrongly; new entries go at the end.
struct DeferredViews {
  std::size_t size = sizeof(DeferredViews);
  // The chart as a widget for a layout; its new parent owns it.
  QWidget* (*make_chart)(const ChartRequest& request) = nullptr;
  // The points of curve `index` of a chart from make_chart; setting them refits the axes.
  void (*set_curve)(QWidget* chart, int index, const QList<QPointF>& points) = nullptr;
  QList<QPointF> (*curve)(const QWidget* chart, int index) = nullptr;
  // The modal print preview (A4, 15 mm margins) of the pages `paint` paints onto the printer it
  // is given; the user prints from it. `paint` must not throw.
  void (*print_preview)(QWidget* parent, const QString& document,
                        const std::function<void(QPagedPaintDevice&)>& paint) = nullptr;
  // A chart from make_chart faded (drawn as it was, see-through) and disabled, or shown again.
  void (*set_faded)(QWidget* chart, bool faded) = nullptr;
  // print_preview on pages of `layout` (size, orientation, margins).
  void (*print_preview_on)(QWidget* parent, const QString& document, const QPageLayout& layout,
                           const std::function<void(QPagedPaintDevice&)>& paint) = nullptr;
};

// The module's entry point, with C linkage so that it is found by its plain name.
inline constexpr char kDeferredViewsEntry[] = "gjj_deferred_views";

// The module, loaded on the first call. Null, after saying why through ReportError, when it
// cannot be loaded.
const DeferredViews* DeferredViewsOrReport();

// Where the module is looked for: <program dir>/../lib/<multiarch>/gjj/ as installed (and as
// built, the programs in <build>/app and the module beside the HTTP one), unless a test has set a
// path.
QString DeferredViewsPath();
void SetDeferredViewsPath(const QString& path);  // an empty path restores the usual place

}  // namespace gjj
