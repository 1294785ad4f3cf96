// `vantor checksum`: the structural checksum of a model's mapping, as a user asks for it.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// Holds the digest to two demands: it stays the same through a save and a load, and it differs for
// each edit tried here. The fixture's helper writes a script that loads the controller example,
// applies the edits and ends with checksum, then cuts the digest out of the output. Where no edit
// is needed the tests call the command directly, and they compare its plain, --print and --json
// forms with one another.
class CliChecksum : public CliFolder {
 protected:
  // The digest printed after the script's edits: the last line of `vantor run`.
  std::string digestAfter(const std::string& edits) const {
    const std::string script =
        write("edit.vantor", "load " + quoted(kControllerModel) + "\n" + edits + "\nchecksum\n");
    const CliRun run = vantorApart("run " + quoted(script));
    // An ASSERT cannot stand in a method that returns a value, so a failed run is recorded here
    // and the cutting below still works on whatever was printed.
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The closing newline has to go first, or rfind would stop at it and the result would be
    // empty. If one line is left, rfind gives npos, npos + 1 wraps to 0, and the whole line is
    // returned.
    const std::string out = run.out.substr(0, run.out.size() - 1);
    return out.substr(out.rfind('\n') + 1);
  }
};

TEST_F(CliChecksum, TheDigestIs32HexDigitsAndSurvivesSaveAndLoad) {
  const CliRun before = vantorApart("checksum " + quoted(kControllerModel));
  ASSERT_EQ(before.exitCode, 0) << before.err;
  EXPECT_EQ(before.out.size(), 33u);
  // Index 32 is the closing newline, so the 32 characters before it are lower-case hex digits.
  EXPECT_EQ(before.out.find_first_not_of("0123456789abcdef"), 32u);
  ASSERT_EQ(vantorApart("save " + quoted(kControllerModel) + " -o saved.model.json").exitCode, 0);
  EXPECT_EQ(vantorApart("checksum saved.model.json").out, before.out);
}

TEST_F(CliChecksum, EverySingleTextChangeOfTheMappingChangesTheDigest) {
  const std::string base = digestAfter("");
  // In the entry with two commands the joined text stays the same: "TorqueController" + "drive"
  // and "TorqueControlle" + "rdrive" both give "TorqueControllerdrive". A digest over the bare
  // texts in a row could not tell them apart.
  const char* const edits[] = {
      "set CppClassReference.ClassName TorqueControl",
      "set CppClassReference.ClassNamespace driv",
      // The name moves from the class to the namespace: the items are framed.
      "set CppClassReference.ClassName TorqueControlle\nset CppClassReference.ClassNamespace "
      "rdrive",
      "set 'OneShotFunctionMappings(1).Prototype' init2",
      "set 'ResetFunctions(1).Prototype' resetAll",
      "set 'OutputFunctionMappings(1).Prototype' 'Torque = output2(Speed)'",
      "set 'VantorFunctionCallerMappings(1).MappedTo.Prototype' 'y = limitTorque(z)'",
      "set 'FcnCallInports(1).Prototype' onTock",
      "set 'Inports(1).MessageCustomization.QueueName' /speed2",
      "set 'Outports(2).MessageCustomization.Priority' 3",
      "set 'Outports(1).MessageCustomization.Topic' TorqueCmd",
  };
  // With the base digest in the set from the start, an edit that changes nothing fails the insert
  // below just as two edits with one digest do.
  std::set<std::string> digests{base};
  for (const char* edit : edits) {
    const std::string digest = digestAfter(edit);
    // An empty text from a failed run would pass the insert once, as a new entry; the length check
    // catches it.
    EXPECT_EQ(digest.size(), 32u) << edit;
    EXPECT_TRUE(digests.insert(digest).second) << edit << " gives a digest seen before";
  }
}

TEST_F(CliChecksum, PrintAndJsonListEachItemWithTheSameDigest) {
  // Keeps its newline, which the searches and comparisons below count on.
  const std::string digest = vantorApart("checksum " + quoted(kControllerModel)).out;
  const CliRun print = vantorApart("checksum --print " + quoted(kControllerModel));
  ASSERT_EQ(print.exitCode, 0) << print.err;
  // The 16 is not the length of the text, although TorqueController has 16 letters: "/speed, 16,
  // 2;" has 14 characters and is listed with 8.
  EXPECT_NE(print.out.find("C++ code mapping setting\tcontroller\t16\tTorqueController\n"),
            std::string::npos);
  // The root ports' customisations come last, as the host adds them, inports first.
  EXPECT_NE(print.out.find("\t8\t/speed, 16, 2;\n"
                           "C++ code mapping setting\tcontroller\t8\tUse Topic and QoS, , "
                           "TorqueCommand, Reliable;\n"
                           "C++ code mapping setting\tcontroller\t8\t/status, 1, 1;\n" +
                           digest),
            std::string::npos)
      << print.out;

  const CliRun json = vantorApart("checksum --json " + quoted(kControllerModel));
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["digest"].get<std::string>() + "\n", digest);
  EXPECT_EQ(parsed["items"][0]["value"], "TorqueController");
  EXPECT_EQ(parsed["items"][0]["width"], 16);
  EXPECT_EQ(parsed["items"][0]["object"], "controller");

  // The two output forms exclude each other, which counts as a usage error.
  EXPECT_EQ(vantorApart("checksum --print --json " + quoted(kControllerModel)).exitCode, 2);
}

}  // namespace
}  // namespace vantor_cli_test
