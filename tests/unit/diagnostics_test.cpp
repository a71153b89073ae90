// The table of diagnostics against its catalogue, docs/diagnostics.md: every code has its
// entry, every entry is a code, and the message an entry shows is one its code's format makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"

using namespace ulvane;

namespace {

// The catalogue's entries by their heading, each with the text up to the next heading.
std::map<std::string, std::string> read_catalogue() {
  std::ifstream file(ULVANE_SOURCE_DIR "/docs/diagnostics.md");
  std::stringstream whole;
  whole << file.rdbuf();
  std::string text = whole.str();
  std::map<std::string, std::string> entries;
  size_t at = text.find("\n## ");
  while (at != std::string::npos) {
    size_t name_end = text.find('\n', at + 4);
    size_t next = text.find("\n## ", name_end);
    entries[text.substr(at + 4, name_end - at - 4)] = text.substr(name_end, next == std::string::npos ? next : next - name_end);
    at = next;
  }
  return entries;
}

// A pattern that matches exactly the texts the printf format makes.
std::regex pattern_of(std::string_view format) {
  std::string pattern;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      char conversion = format[++i];
      // A character's byte as a terminal draws it may take several bytes in the catalogue.
      pattern += conversion == 'd' ? "[0-9]+" : conversion == 'c' ? ".{1,3}" : ".+";
    } else if (std::string_view("\\^$.|?*+()[]{}").find(format[i]) != std::string_view::npos) {
      pattern += '\\';
      pattern += format[i];
    } else {
      pattern += format[i];
    }
  }
  return std::regex(pattern);
}

TEST(Diagnostics, EveryCodeHasAnEntryShowingItsMessage) {
  std::map<std::string, std::string> catalogue = read_catalogue();
  ASSERT_GT(catalogue.size(), 40u);
  for (const CodeEntry& code : code_entries) {
    std::string name(code.name);
    auto entry = catalogue.find(name);
    ASSERT_NE(entry, catalogue.end()) << "no entry for " << name;
    // Errors show the interpreter's message, warnings the checker's.
    std::string label = code.severity == SEVERITY_ERROR ? "Message: `" : "Warning: `";
    size_t shown = entry->second.find("\n" + label);
    ASSERT_NE(shown, std::string::npos) << name << " shows no line starting " << label;
    size_t start = shown + 1 + label.size();
    std::string message = entry->second.substr(start, entry->second.find("`\n", start) - start);
    EXPECT_TRUE(std::regex_match(message, pattern_of(message_formats[code.message])))
        << name << " shows \"" << message << "\", which its format \"" << message_formats[code.message]
        << "\" does not make";
  }
}

TEST(Diagnostics, EveryEntryIsACode) {
  for (const auto& [name, text] : read_catalogue()) {
    EXPECT_NE(find_code(name), CODE_COUNT) << "the catalogue explains " << name << ", which no diagnostic has";
  }
}

TEST(Diagnostics, NamesAreUnique) {
  for (int code = 0; code < CODE_COUNT; ++code) {
    EXPECT_EQ(find_code(code_entries[code].name), code) << code_entries[code].name;
  }
}

// The edit distance filled in a band around the diagonal against the whole table, on random
// words of a small alphabet (so that near words, swaps and repeats are common).
TEST(Diagnostics, EditDistanceInItsBandIsTheWholeTables) {
  auto whole = [](const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
      for (size_t j = 1; j <= b.size(); ++j) {
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
    return d[a.size()][b.size()];
  };
  std::mt19937 random(7);
  auto word = [&] {
    std::string text(random() % 8, ' ');
    for (char& c : text) c = "abc"[random() % 3];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string a = word(), b = word();
    size_t distance = whole(a, b);
    for (size_t limit : {size_t{0}, size_t{1}, size_t{2}, SIZE_MAX}) {
      size_t banded = edit_distance(a, b, limit);
      if (distance <= limit) {
        ASSERT_EQ(banded, distance) << a << " " << b << " within " << limit;
      } else {
        ASSERT_GT(banded, limit) << a << " " << b << " within " << limit;
      }
    }
  }
}

}  // namespace
