/*
 * Turns a parse error of the command line into one line of plain words. RefusalText matches the
 * parser's message against four patterns, one after another, and rebuilds it from the captured
 * option, value and allowed set. Split and Joined turn a comma-separated set into a readable list,
 * and AllowedOfMap does so for sets that map names to numbers. Leftover words are recognised by
 * the error's type and read from the app, not from the message. A message that fits none of these
 * comes back unchanged.
 */
#include "cli/usage_messages.h"

#include <algorithm>
#include <regex>
#include <utility>
#include <vector>

namespace ventiq::cli {
namespace {

// Empty items are dropped, so "a,,b," gives a and b. Past the last comma find returns npos, which
// min turns into the end of the list; at then becomes size + 1 and ends the loop.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    if (end > at) items.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

// The last separator stands only between the final two items: a, b, c gives "a, b or c". One item
// stands alone, and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& items, std::string_view last = " or ") {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? std::string(last) : std::string(", ");
    text += items[i];
  }
  return text;
}

bool WholeNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names of a transform that takes names to numbers ("ta-tc->1,ta-ph->2"):
// "1-6 or ta-tc, ta-ph, ..." in the order of the numbers; a map of names
// to themselves gives the names.
std::string AllowedOfMap(const std::string& map) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& item : Split(map)) {
    const std::size_t arrow = item.find("->");
    if (arrow == std::string::npos) continue;
    entries.emplace_back(item.substr(0, arrow), item.substr(arrow + 2));
  }
  // The test for an empty list matters: all_of is true for no entries, and front() and back()
  // below need at least one.
  const bool numbered = !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const auto& e) {
    return WholeNumber(e.second);
  });
  std::vector<std::string> names;
  if (!numbered) {
    for (const auto& entry : entries) names.push_back(entry.first);
    return Joined(names);
  }
  // Compared as numbers, since as text "10" would come before "2".
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return std::stoi(a.second) < std::stoi(b.second); });
  for (const auto& entry : entries) names.push_back(entry.first);
  const int first = std::stoi(entries.front().second);
  const int last = std::stoi(entries.back().second);
  // A range is written only when the count fills it: 1 to 6 with six entries gives "1-6", while 1,
  // 2, 4 spans four numbers with three entries and is listed as "1, 2, 4".
  const std::string numbers =
      last - first + 1 == static_cast<int>(entries.size()) ? std::to_string(first) + "-" + std::to_string(last)
                                                          : Joined([&] {
                                                              std::vector<std::string> n;
                                                              for (const auto& e : entries) n.push_back(e.second);
                                                              return n;
                                                            }(), ", ");
  return numbers + " or " + Joined(names, ", ");
}

}  // namespace

std::string RefusalText(const CLI::App& app, const CLI::ParseError& error) {
  const std::string what = error.what();
  // The matches point into what, so that string has to stay alive and unchanged while m is read.
  std::smatch m;
  // A value refused by a check: "--pair: Check 7 value in {ta-tc->1,...} OR {1,...} FAILED",
  // "--jobs: Value 0 not in range 1 to 1024", "--format: xml not in {classic,csv}".
  static const std::regex kTransform(R"(^(\S+): Check (.*) value in \{(.*)\} OR \{.*\} FAILED$)");
  static const std::regex kRange(R"(^(\S+): Value (.*) not in range (\S+) to (\S+)$)");
  static const std::regex kMember(R"(^(\S+): (.*) not in \{(.*)\}$)");
  static const std::regex kMissingValue(R"(^(\S+): \d+ required \S+ missing$)");
  if (std::regex_match(what, m, kTransform)) {
    return m.str(1) + " " + m.str(2) + ": not one of the choices; choose " + AllowedOfMap(m.str(3));
  }
  if (std::regex_match(what, m, kRange)) {
    return m.str(1) + " " + m.str(2) + ": choose a whole number from " + m.str(3) + " to " + m.str(4);
  }
  if (std::regex_match(what, m, kMember)) {
    return m.str(1) + " " + m.str(2) + ": not one of the choices; choose " + Joined(Split(m.str(3)));
  }
  if (std::regex_match(what, m, kMissingValue)) {
    // The lookup gives null for an unknown name; that case and an option without a value text both
    // fall back to "VALUE".
    const CLI::Option* option = app.get_option_no_throw(m.str(1));
    const std::string value = option != nullptr && !option->get_option_text().empty() ? option->get_option_text()
                                                                                       : std::string("VALUE");
    return m.str(1) + " needs a value: " + m.str(1) + " " + value;
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::vector<std::string> options, values;
    // A lone "-" counts as a value, not an option; hence the size test.
    for (const std::string& word : app.remaining()) (word.size() > 1 && word[0] == '-' ? options : values).push_back(word);
    std::string text;
    if (!options.empty()) text = Joined(options, " and ") + (options.size() == 1 ? " is not an option" : " are not options");
    if (!values.empty()) {
      if (!text.empty()) text += "; ";
      const CLI::Option* input = app.get_option_no_throw("INPUT");
      // With INPUT already filled, a further word is a second input: a.csv then b.csv gives
      // "b.csv: one input only, and a.csv is the input".
      if (input != nullptr && input->count() > 0) {
        text += Joined(values, " and ") + ": one input only, and " + input->as<std::string>() + " is the input";
      } else {
        text += Joined(values, " and ") + (values.size() == 1 ? " is" : " are") + " the value of no option";
      }
    }
    return text + " (--help lists the options)";
  }
  return what;
}

}  // namespace ventiq::cli
