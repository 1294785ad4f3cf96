#pragma once

// JSON text of the files the host writes, produced as it goes rather than from a tree: laid out
// as nlohmann's dump(2) lays it out, with every double in the shortest form that reads back as
// the same number.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vn::detail {

class JsonWriter {
 public:
  // Gathers the whole text; take() hands it over.
  JsonWriter() = default;
  // Passes the text on to `stream` whenever a good amount has gathered; flush() sends the rest.
  explicit JsonWriter(std::ostream& stream) : stream_(&stream) {}

  // Containers: a member of an object is a key() followed by its value; end() closes the
  // innermost container. An empty container is written as "{}" or "[]".
  void beginObject() { open('{'); }
  void beginArray() { open('['); }
  void end();
  JsonWriter& key(std::string_view name);

  void text(std::string_view utf8);
  // A finite double: its shortest digits, laid out as a JSON number that always shows it is one
  // ("1.0", "0.001", "1e-05", "1.5e+300"). Not finite: null, as JSON has no such numbers.
  void number(double value);
  void integer(std::int64_t value);
  void logical(bool value);
  void null();

  // A line break, then everything gathered goes to the stream, if there is one.
  void endLine();
  void flush();
  std::string take() { return std::move(out_); }
  // The bytes written so far, passed on or gathered.
  std::uintmax_t size() const { return passedOn_ + out_.size(); }

 private:
  struct Level {
    char close;
    bool empty;
  };
  void open(char bracket);
  void startValue();
  void quoted(std::string_view utf8);
  void newLine(std::size_t depth);
  void passOnWhenFull();

  std::string out_;
  std::ostream* stream_ = nullptr;
  std::uintmax_t passedOn_ = 0;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace vn::detail
