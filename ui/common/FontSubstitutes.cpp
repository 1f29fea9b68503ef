#include "FontSubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace gjj {

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void InstallFontSubstitutes() {
  struct Mapping {
    const char16_t* windows_family;
    const char16_t* substitute;
  };
  static constexpr Mapping kMappings[] = {
      {u"宋体", u"AR PL UMing CN"},
      {u"新宋体", u"AR PL UMing CN"},
      {u"楷体", u"AR PL UKai CN"},
      {u"MS Sans Serif", u"DejaVu Sans"},
  };
  for (const Mapping& mapping : kMappings) {
    const QString family = QString::fromUtf16(mapping.windows_family);
    const QString substitute = QString::fromUtf16(mapping.substitute);
    if (!QFont::substitutes(family).contains(substitute)) {
      QFont::insertSubstitution(family, substitute);
    }
  }
}

}  // namespace gjj
