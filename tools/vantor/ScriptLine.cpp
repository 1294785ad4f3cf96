/*
 * Splits one script line into words in a single pass from left to right. The position, the word
 * being built and the flag telling whether a word has begun are shared by the methods, and a word
 * is stored when a blank or the end of the line is met. Quoted and plain pieces that touch join
 * into one word: a'b c'd gives "ab cd".
 */
#include "ScriptLine.hpp"

#include <cctype>

#include "Command.hpp"

namespace vantor_cli {

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

class LineSplitter {
 public:
  explicit LineSplitter(std::string_view line) : line_(line) {}

  std::vector<std::string> split() {
    while (at_ < line_.size()) {
      const char c = line_[at_++];
      if (isBlank(c)) {
        endWord();
      } else if (c == '#' && !inWord_) {
        // Inside a word # is an ordinary character: a#b stays whole.
        break;
      } else if (c == '\'') {
        quoted('\'');
      } else if (c == '"') {
        // A backslash that ends the line has nothing to keep, so it falls to the last branch and
        // stands for itself.
        quoted('"');
      } else if (c == '\\' && at_ < line_.size()) {
        append(line_[at_++]);
      } else {
        append(c);
      }
    }
    endWord();
    return std::move(words_);
  }

 private:
  // Starts just past the opening quote. Marking the word as begun first makes '' yield an empty
  // word instead of nothing.
  void quoted(char quote) {
    inWord_ = true;
    while (at_ < line_.size() && line_[at_] != quote) {
      if (quote == '"' && line_[at_] == '\\' && at_ + 1 < line_.size() &&
          (line_[at_ + 1] == '"' || line_[at_ + 1] == '\\'))
        ++at_;
      word_ += line_[at_++];
    }
    if (at_ == line_.size()) throw UsageError(std::string("the quote ") + quote + " is not closed");
    ++at_;
  }

  void append(char c) {
    inWord_ = true;
    word_ += c;
  }

  void endWord() {
    if (inWord_) words_.push_back(std::move(word_));
    // The moved-from string has no specified content, so it is cleared before the next word.
    word_.clear();
    inWord_ = false;
  }

  std::string_view line_;
  std::size_t at_ = 0;
  std::string word_;
  bool inWord_ = false;
  std::vector<std::string> words_;
};

}  // namespace

std::vector<std::string> splitScriptLine(std::string_view line) {
  return LineSplitter(line).split();
}

}  // namespace vantor_cli
