/*
 * Objects are vectors sorted by name, so find, set and erase share one binary search and equality
 * compares the vectors directly. from_members sets up that order for a whole batch, and set and
 * erase preserve it. Destroying a Value moves nested containers onto a heap list and frees them
 * one by one, and integers are read from the stored number text on demand.
 */
#include "json/value.h"

#include <algorithm>
#include <charconv>

namespace json {

Object Object::from_members(std::vector<Member> members) {
  Object object;
  auto by_name = [](const Member& a, const Member& b) { return a.first < b.first; };
  // Looks for a neighbouring pair that is not strictly ascending. Equal names count as such a
  // pair, so duplicates also take the slower path below.
  if (std::adjacent_find(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return !(a.first < b.first);
      }) == members.end()) {
    object.members_ = std::move(members);  // already sorted and unique: the common case
    return object;
  }
  std::stable_sort(members.begin(), members.end(), by_name);
  // Among equal names the stable sort keeps document order; the last one wins.
  std::vector<Member> unique;
  unique.reserve(members.size());
  for (auto& member : members) {
    // Members b=1, a=2, b=3 sort to a=2, b=1, b=3; the second b then overwrites 1 with 3.
    if (!unique.empty() && unique.back().first == member.first) {
      unique.back().second = std::move(member.second);
    } else {
      unique.push_back(std::move(member));
    }
  }
  object.members_ = std::move(unique);
  return object;
}

// Relies on members_ being sorted: changing a name through the mutable iterators would break every
// lookup.
std::vector<Member>::iterator Object::lower_bound(std::string_view name) {
  return std::lower_bound(members_.begin(), members_.end(), name,
                          [](const Member& m, std::string_view n) { return m.first < n; });
}

const Value* Object::find(std::string_view name) const {
  return const_cast<Object*>(this)->find(name);
}

Value* Object::find(std::string_view name) {
  auto it = lower_bound(name);
  // The search yields the first name not less than `name`, which may be a greater one or the end,
  // so both are ruled out.
  return it != members_.end() && it->first == name ? &it->second : nullptr;
}

Value& Object::set(std::string name, Value value) {
  auto it = lower_bound(name);
  if (it != members_.end() && it->first == name) {
    it->second = std::move(value);
    return it->second;
  }
  // `it` is where the name belongs, so inserting there keeps the order. The insertion shifts later
  // members and may reallocate, which invalidates pointers from earlier find calls.
  return members_.insert(it, Member(std::move(name), std::move(value)))->second;
}

bool Object::erase(std::string_view name) {
  auto it = lower_bound(name);
  if (it == members_.end() || it->first != name) return false;
  members_.erase(it);
  return true;
}

bool Object::operator==(const Object& other) const {
  return members_ == other.members_;
}

namespace {

bool has_children(const Value& value) {
  return (value.is_array() && !value.as_array().empty()) ||
         (value.is_object() && !value.as_object().empty());
}

// Moves the children that have children of their own onto `pending`; what stays behind is
// destroyed with `value` without going deeper than one level.
void take_nested(Value& value, std::vector<Value>& pending) {
  auto take = [&pending](Value& child) {
    // A moved-from container is left empty, so the child that stays in `value` has nothing below
    // it to destroy.
    if (has_children(child)) pending.push_back(std::move(child));
  };
  if (value.is_array()) {
    for (auto& item : value.as_array()) take(item);
  } else if (value.is_object()) {
    for (auto& member : value.as_object()) take(member.second);
  }
}

bool has_grandchildren(const Value& value) {
  if (value.is_array()) {
    for (const auto& item : value.as_array()) {
      if (has_children(item)) return true;
    }
  } else if (value.is_object()) {
    for (const auto& member : value.as_object()) {
      if (has_children(member.second)) return true;
    }
  }
  return false;
}

}  // namespace

Value::~Value() {
  // Flat values skip the list entirely. This check also ends the recursion: once take_nested has
  // run on a value, its own destructor returns here.
  if (!has_grandchildren(*this)) return;
  std::vector<Value> pending;
  take_nested(*this, pending);
  while (!pending.empty()) {
    // Moved out and popped first because take_nested pushes onto `pending`, which could reallocate
    // under a reference to its last element. For [[[1]]], `last` is [[1]] and then [1].
    Value last = std::move(pending.back());
    pending.pop_back();
    take_nested(last, pending);
  }  // each `last` is destroyed with only flat children, so recursion stays shallow
}

std::optional<std::uint64_t> u64_from_number_text(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // With only digits left, overflow is what fails here: 18446744073709551615 is accepted,
  // 18446744073709551616 is not.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<std::uint64_t> Value::as_u64() const {
  if (!is_number()) return std::nullopt;
  return u64_from_number_text(as_number().text);
}

}  // namespace json
