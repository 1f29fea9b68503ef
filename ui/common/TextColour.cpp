#include "TextColour.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <cstddef>
#include <vector>

namespace gjj {
namespace {

// The style draws a control's frame and background once into a pixmap, which it keeps in
// QPixmapCache under the palette's key, and Qt gives each widget's own palette a key of its own:
// every coloured control made (each part added to a plan brings several) would add pixmaps that
// outlive it, until the cache was full. The colours are the same from one control to the next, so
// this style draws them all with one palette per set of colours, and they share their pixmaps.
class SharedPaletteStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override {
    const SharedPalette shared(option, Shared(option));
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override {
    const SharedPalette shared(option, Shared(option));
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override {
    const SharedPalette shared(option, Shared(option));
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

 private:
  // The option drawn with `palette` in place of its own until this goes. The options a widget
  // draws with are its own temporaries; the one given is given back as it came.
  class SharedPalette {
   public:
    SharedPalette(const QStyleOption* option, const QPalette& palette)
        : option_(const_cast<QStyleOption*>(option)) {
      if (option_ == nullptr) return;
      own_ = option_->palette;
      option_->palette = palette;
    }
    ~SharedPalette() {
      if (option_ != nullptr) option_->palette = own_;
    }
    SharedPalette(const SharedPalette&) = delete;
    SharedPalette& operator=(const SharedPalette&) = delete;

   private:
    QStyleOption* option_;
    QPalette own_;
  };

  // The first palette seen with the option's colours. A few sets of colours are in use at a time;
  // when the application's palette changes, the oldest give way.
  QPalette Shared(const QStyleOption* option) const {
    if (option == nullptr) return {};
    for (const QPalette& palette : palettes_)
      if (palette == option->palette) return palette;
    constexpr std::size_t kMostPalettes = 16;
    if (palettes_.size() == kMostPalettes) palettes_.erase(palettes_.begin());
    palettes_.push_back(option->palette);
    return option->palette;
  }

  mutable std::vector<QPalette> palettes_;
};

QStyle* ColouredControlStyle() {
  static QPointer<SharedPaletteStyle> style;
  if (style.isNull()) {
    style = new SharedPaletteStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
  widget->setStyle(ColouredControlStyle());
}

}  // namespace gjj
