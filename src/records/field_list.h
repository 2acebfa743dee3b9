// Every record lists its fields once, by name, in a VisitFields beside its struct:
//   template <class V> void VisitFields(const Record& r, V&& v) { v("name", r.name); ... }
// Whatever walks the records (the snapshot, the test that no field is forgotten) goes through these
// lists. A field nobody should see in a snapshot is still listed, marked Omitted with the reason.
#pragma once

namespace tl2 {

// A field listed but never written out: a large buffer or a table built once.
struct Omitted {
  const char* why;
};

// A record whose fields stand beside the other records instead of under the record's name.
struct TopLevel {};
inline constexpr TopLevel kTopLevel{};

// Accepts every call a field list makes: what HasFieldList tries a list with.
struct AnyFieldVisitor {
  template <class... Args>
  void operator()(Args&&...) const {}
};

template <class T>
concept HasFieldList = requires(const T& record) {
  VisitFields(record, AnyFieldVisitor{});
};

}  // namespace tl2
