// The words every view of a plan uses (the command line now, the planner window later), in one
// place so the views do not drift apart.
#pragma once

#include <string>

#include "PlanTypes.h"

namespace gjj::plan {

inline constexpr const char* KindCaption(PartKind kind) {
  return kind == PartKind::Provident ? "公积金" : "商业";
}
inline constexpr const char* MethodCaption(Method method) {
  return method == Method::Installment ? "等额本息" : "等额本金";
}
inline constexpr const char* KindKey(PartKind kind) {
  return kind == PartKind::Provident ? "provident" : "commercial";
}
inline constexpr const char* MethodKey(Method method) {
  return method == Method::Installment ? "installment" : "principal";
}
// Parts are numbered from 1 for people: "贷款1", "贷款2".
inline std::string PartCaption(int part) {
  return "贷款" + std::to_string(part + 1);
}

}  // namespace gjj::plan
