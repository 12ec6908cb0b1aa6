#include "inspect/Json.h"

namespace tess::inspect {

namespace {

struct TooDeep {};

// The offset of the first byte of `text` outside its string literals for which found(i)
// holds; text.size() when there is none.
template <typename Found>
std::size_t FirstOutsideStrings(std::string_view text, Found found) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (found(i)) {
      return i;
    }
  }
  return text.size();
}

// The byte offset of the bracket that opens level kMaxJsonDepth + 1 in `text`, whose start is
// JSON as far as that bracket (nlohmann's parser read it before refusing it).
std::size_t TooDeepAt(std::string_view text) {
  int depth = -1;
  return FirstOutsideStrings(text, [&](std::size_t i) {
    if (text[i] == '[' || text[i] == '{') return ++depth > kMaxJsonDepth;
    if (text[i] == ']' || text[i] == '}') --depth;
    return false;
  });
}

// The byte offset where the number token `number` starts in `text` (outside strings, not in
// the middle of another number), or 0 when it is not found.
std::size_t NumberAt(std::string_view text, std::string_view number) {
  auto inNumber = [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  const std::size_t at = FirstOutsideStrings(text, [&](std::size_t i) {
    return !number.empty() && text.substr(i, number.size()) == number &&
           (i == 0 || !inNumber(text[i - 1]));
  });
  return at == text.size() ? 0 : at;
}

// nlohmann's message without its prefix ("[json.exception.parse_error.101] parse error at
// line 1, column 4: ") and without the bytes it last read, which need not be printable.
std::string Why(const std::string& what) {
  std::string why = what;
  if (const std::size_t column = why.find("column "); column != std::string::npos) {
    const std::size_t colon = why.find(": ", column);
    if (colon != std::string::npos) why.erase(0, colon + 2);
  }
  if (const std::size_t read = why.find("; last read: "); read != std::string::npos) {
    const std::size_t expected = why.rfind("; expected ");
    why = why.substr(0, read) +
          (expected > read && expected != std::string::npos ? why.substr(expected) : std::string());
  }
  return why;
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
  // Nesting is limited while parsing, so that a hostile report cannot make every later walk
  // over the value deep.
  const JsonValue::parser_callback_t depthLimit = [](int depth, JsonValue::parse_event_t event,
                                                     JsonValue&) {
    if ((event == JsonValue::parse_event_t::object_start ||
         event == JsonValue::parse_event_t::array_start) &&
        depth > kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return JsonValue::parse(text.begin(), text.end(), depthLimit);
  } catch (const JsonValue::parse_error& e) {
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    error = "not JSON at byte " + std::to_string(at) + ": " + Why(e.what());
  } catch (const JsonValue::out_of_range& e) {
    // A number beyond a double's range ("number overflow parsing '1e999'"): named with the
    // byte where its text starts.
    const std::string what = e.what();
    const std::size_t open = what.find('\'');
    const std::size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
    const std::string number =
        close == std::string::npos ? std::string() : what.substr(open + 1, close - open - 1);
    error = "not JSON at byte " + std::to_string(NumberAt(text, number)) + ": the number " +
            number + " is beyond the range of a double";
  } catch (const TooDeep&) {
    error = "not JSON at byte " + std::to_string(TooDeepAt(text)) +
            ": nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)";
  }
  return std::nullopt;
}

const std::string* JsonStringMember(const JsonValue& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return nullptr;
  return &found->get_ref<const std::string&>();
}

}  // namespace tess::inspect
