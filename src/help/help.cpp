// The help topic browser: a dispatch loop on the topic key, the topic menu,
// and paging through the pages of one topic.
#include "help/help.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "number_text/format.h"
#include "core/control.h"
#include "help/help_pages.h"

namespace ventiq {
namespace {

constexpr std::string_view kMenuKey = "Menu";

constexpr std::string_view kMenuTitle = "   For more information, choose one of the following: ";
constexpr std::string_view kMenuFooter = "    Enter <E> to end, <enter> to continue. ";
constexpr std::int16_t kMenuAnswerRow = 1;
constexpr std::int16_t kMenuAnswerColumn = 55;  // just after the title

constexpr std::int16_t kPromptRow = 24;

// The navigation prompt of a page depends on where the page stands in its topic.
enum class PageKind { First, Middle, Last, Only };

constexpr std::string_view PromptFor(PageKind kind) {
  switch (kind) {
    case PageKind::First:
      return "    Enter <P> to go to the program, <enter> to continue. ";
    case PageKind::Middle:
      return "    Enter <B> to go back, <P> to go to the program, <enter> to continue. ";
    case PageKind::Last:
      return "    Enter <B> to go back, <enter> to continue. ";
    case PageKind::Only:
      break;
  }
  return "    Hit <enter> to continue. ";
}

// The last page of "General" is the end of the start-up information, so it
// keeps the way back to the program that a middle page offers.
PageKind KindOfPage(const HelpTopicEntry& topic, std::size_t index) {
  const std::size_t count = topic.pages.size();
  if (count == 1) return PageKind::Only;
  if (index == 0) return PageKind::First;
  if (index + 1 < count || topic.key == "General") return PageKind::Middle;
  return PageKind::Last;
}

const HelpTopicEntry* FindHelpTopic(std::string_view key) {
  for (const HelpTopicEntry& topic : HelpTopics()) {
    if (topic.key == key) return &topic;
  }
  return nullptr;
}

// Letter answers are compared as whole texts, in either case.
bool Is(std::string_view answer, std::string_view upper, std::string_view lower) {
  return answer == upper || answer == lower;
}

// The topic menu. Sets the key to the chosen topic, or to the empty key (back
// to the caller) for any number outside 1 to 13; "E" ends the program.
void ShowHelpMenu(Console& console, std::string& topic) {
  console.ClearScreen();
  PrintText(console, kMenuTitle, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  for (const HelpTopicEntry& entry : HelpTopics()) PrintText(console, entry.menuLine, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  PrintText(console, kMenuFooter, Ending::LineEnd);

  console.DiscardPendingKeys();
  console.MoveCursor(kMenuAnswerRow, kMenuAnswerColumn);
  const std::string answer = console.ReadLine("");
  if (Is(answer, "E", "e")) {
    console.ClearScreen();
    throw EndProgram{};
  }
  const std::int16_t number = NearestInteger(NumberFromText(answer));
  const auto topics = HelpTopics();
  if (number >= 1 && static_cast<std::size_t>(number) <= topics.size()) {
    topic = std::string(topics[static_cast<std::size_t>(number) - 1].key);
  } else {
    topic.clear();
  }
}

enum class TopicEnd { ToMenu, ToProgram };

// Pages through one topic from its first page.
TopicEnd ShowTopic(Console& console, const HelpTopicEntry& topic) {
  std::size_t index = 0;
  for (;;) {
    console.ClearScreen();
    for (std::string_view line : topic.pages[index]) PrintText(console, line, Ending::LineEnd);

    const PageKind kind = KindOfPage(topic, index);
    console.DiscardPendingKeys();
    console.MoveCursor(kPromptRow, 1);
    const std::string answer = console.ReadLine(PromptFor(kind));

    switch (kind) {
      case PageKind::Only:
        return TopicEnd::ToMenu;
      case PageKind::First:
        if (Is(answer, "P", "p")) return TopicEnd::ToProgram;
        ++index;
        break;
      case PageKind::Middle:
        if (Is(answer, "B", "b")) {
          --index;
        } else if (Is(answer, "P", "p")) {
          return TopicEnd::ToProgram;
        } else if (++index == topic.pages.size()) {
          return TopicEnd::ToMenu;
        }
        break;
      case PageKind::Last:
        if (!Is(answer, "B", "b")) return TopicEnd::ToMenu;
        --index;
        break;
    }
  }
}

}  // namespace

void ShowHelp(Console& console, std::string& topic) {
  for (;;) {
    if (topic.empty()) return;
    if (topic == kMenuKey) {
      ShowHelpMenu(console, topic);
      continue;
    }
    const HelpTopicEntry* entry = FindHelpTopic(topic);
    // No caller passes an unknown key; treat it as the way back.
    if (entry == nullptr || ShowTopic(console, *entry) == TopicEnd::ToProgram) {
      topic.clear();
      return;
    }
    topic = kMenuKey;
  }
}

}  // namespace ventiq
