// Model files as editors write them: a UTF-8 byte order mark at the start is no part of the
// text, and a save writes none.
#include <string>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using vantor_cli_test::CliFolder;
using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

class FileEncodingCliTest : public CliFolder {};

TEST_F(FileEncodingCliTest, AByteOrderMarkIsReadPastAndNeverWritten) {
  const std::string text = readFile(example("controller.model.json"));
  write("plain.model.json", text);
  write("marked.model.json", kByteOrderMark + text);
  ASSERT_EQ(vantorApart("save plain.model.json -o plain.json").exitCode, 0);
  const CliRun saved = vantorApart("save marked.model.json -o marked.json");
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(readFile(file("marked.json")), readFile(file("plain.json")));
  EXPECT_EQ(readFile(file("marked.json")).front(), '{');
  EXPECT_EQ(vantorApart("show marked.model.json").out, vantorApart("show plain.model.json").out);
}

// Columns on the first line count from the character after the mark, as an editor shows them;
// a mark anywhere else is no blank.
TEST_F(FileEncodingCliTest, PositionsCountFromAfterTheMarkAndALaterMarkIsAnError) {
  write("bad.model.json",
        std::string(kByteOrderMark) + R"({"format": "other", "version": "1.0", "name": "m"})");
  const CliRun bad = vantorApart("show bad.model.json");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("bad.model.json:1:12: not a Vantor model file"), std::string::npos)
      << bad.err;

  write("twice.model.json", std::string(kByteOrderMark) + kByteOrderMark + "{}");
  const CliRun twice = vantorApart("show twice.model.json");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.err.find("twice.model.json:1:1: syntax error"), std::string::npos) << twice.err;
}

}  // namespace
