// The texts of the thirteen help topics, as data: for each topic its key, its
// line on the topic menu and its pages, each page a list of screen lines.
// The browser (help.cpp) prints them; the tests check their shape.
#pragma once

#include <span>
#include <string_view>

namespace ventiq {

// One full-screen page: at most kHelpPageLines lines of at most 80 columns,
// printed from row 1; row 24 holds the navigation prompt.
using HelpPage = std::span<const std::string_view>;

inline constexpr int kHelpPageLines = 23;

struct HelpTopicEntry {
  std::string_view key;       // "General", "pHScales", ...
  std::string_view menuLine;  // as printed on the topic menu
  std::span<const HelpPage> pages;
};

// The thirteen topics in menu order (menu number = index + 1).
std::span<const HelpTopicEntry> HelpTopics();

}  // namespace ventiq
