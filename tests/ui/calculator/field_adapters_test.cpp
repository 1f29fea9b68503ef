// The panel's edits and message labels as the field readers see them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <cstdint>

#include "QtFieldAdapters.h"
#include "UTUtils.h"

namespace gjj {
namespace {

TEST(QtFieldAdaptersTest, EditRoundTripsUtf8AndSelectsForTheReader) {
  QLineEdit edit;
  QLabel label;
  label.resize(50, 17);
  QtEditField field(edit);
  QtMessageLabel message(label);

  field.SetText("１２ 万");
  EXPECT_EQ(edit.text(), QStringLiteral("１２ 万"));
  EXPECT_EQ(field.Text(), "１２ 万");

  // A rejected field: message shown in full, the text selected as typed.
  std::int32_t flag = 0;
  std::int32_t value = 7;
  TUtils::ReadIntField(field, message, -1, value, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(label.text().toStdString(), TUtils::kFieldMessage);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("１２ 万"));
  EXPECT_GE(label.width(), label.sizeHint().width());  // grown, not clipped

  edit.setText(QStringLiteral(" 0360 "));
  flag = 0;
  TUtils::ReadIntField(field, message, -1, value, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(value, 360);
  EXPECT_EQ(edit.text(), QStringLiteral("360"));
}

}  // namespace
}  // namespace gjj
