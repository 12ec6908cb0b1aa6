// Reading a JSON document (a run report) strictly, with nlohmann-json: what is not JSON is
// refused with the byte offset where reading stopped.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tess::inspect {

// Objects keep their members in document order; a member named twice reads as the last.
using JsonValue = nlohmann::ordered_json;

// Deepest nesting of arrays and objects ParseJson takes (the document itself is level 0).
inline constexpr int kMaxJsonDepth = 200;

// Parses one JSON document (RFC 8259; surrounding white space allowed). Returns nothing, with
// "not JSON at byte N: why" in `error` (N from 0: the last byte read, or the text's length
// when it ends too soon), for
// text that is not JSON (strings must be UTF-8) or nests deeper than kMaxJsonDepth.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

// The member `key` of object `value` when it is a string, or nullptr (no object, no such
// member, or not a string).
const std::string* JsonStringMember(const JsonValue& value, std::string_view key);

}  // namespace tess::inspect
