#pragma once

// JSON text of the files the host writes, produced as it goes rather than from a tree: laid out
// as nlohmann's dump(2) lays it out, with every double in the shortest form that reads back as
// the same number.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <vantorsupport/textbuffer.hpp>

namespace vn::detail {

class JsonWriter {
 public:
  // Gathers the whole text, with room for `expected` bytes to start with; take() hands it over.
  explicit JsonWriter(std::size_t expected = 0) : out_(expected) {}
  // Passes the text on to `stream` whenever a good amount has gathered; flush() sends the rest.
  explicit JsonWriter(std::ostream& stream);

  // Containers: a member of an object is a key() followed by its value; end() closes the
  // innermost container. An empty container is written as "{}" or "[]".
  void beginObject() { open('{'); }
  void beginArray() { open('['); }
  void end();
  JsonWriter& key(std::string_view name);

  void text(std::string_view utf8);
  void text(std::u16string_view utf16);
  // A finite double: its shortest digits, laid out as a JSON number that always shows it is one
  // ("1.0", "0.001", "1e-05", "1.5e+300"). Not finite: null, as JSON has no such numbers.
  void number(double value);
  void integer(std::int64_t value);
  void logical(bool value);
  void null();

  // A line break, then everything gathered goes to the stream, if there is one.
  void endLine();
  void flush();
  // Room for `count` more bytes of a gathered text, made before it is needed.
  void expect(std::size_t count) { out_.expect(count); }
  std::string take() { return out_.take(); }
  // The bytes written so far, passed on or gathered.
  std::uintmax_t size() const { return out_.size(); }

 private:
  struct Level {
    char close;
    bool empty;
  };
  void open(char bracket);
  // Where a value starts: after its key, or after a comma and a line break in its container.
  // `room` more bytes follow it.
  char* startValue(std::size_t room);
  // The text quoted, then `after`.
  void quoted(std::string_view utf8, std::string_view after);
  static char* newLine(char* at, std::size_t depth);

  vn::TextBuffer out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace vn::detail
