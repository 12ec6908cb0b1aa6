// A small JSON reader: enough to take a run report's options back (objects, arrays, strings
// with every escape, numbers, true, false, null).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::inspect {

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  std::string text;  // kString: the decoded string (UTF-8); kNumber: the number as written
  std::vector<JsonValue> items;                            // kArray
  std::vector<std::pair<std::string, JsonValue>> members;  // kObject, in document order

  // Defined where JsonValue is complete: clang with libstdc++ refuses to define them inline
  // while std::pair<std::string, JsonValue> is still incomplete.
  JsonValue();
  ~JsonValue();
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;

  // The member named `key` of an object (the last one of that name), or nullptr.
  const JsonValue* Find(std::string_view key) const;
  bool IsString() const { return type == Type::kString; }
};

// Parses one JSON document (surrounding white space allowed). Returns nothing, with a message
// naming the byte offset in `error`, for text that is not JSON or nests deeper than 200 levels.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace tess::inspect
