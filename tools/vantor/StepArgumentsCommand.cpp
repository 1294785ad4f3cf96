#include "StepArgumentsCommand.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/mappingmanager.hpp>

#include "CommandOptions.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

// Every value other than 0 and 1 is shown as Reference.
const char* categoryText(std::uint32_t category) {
  if (category == 0) return "Pointer";
  return category == 1 ? "Value" : "Reference";
}

// The cache counts ports from 0 and the output from 1, so a portIndex of 1 is shown as port 2. An
// object type other than the inport constant is listed as Outport.
nlohmann::ordered_json describe(const gxlCPPFcnProtoCtrlArgSpec& spec) {
  const bool inport = spec.objectType == CPP_FCN_PROTO_CTRL_INPORT;
  return {{"position", spec.position},
          {"port", {{"type", inport ? "Inport" : "Outport"}, {"number", spec.portIndex + 1}}},
          {"category", categoryText(spec.category)},
          {"qualifier", spec.GetQualifier()},
          {"name", spec.GetArgName()}};
}

// "1: Inport 2, Value, none, Speed"; a qualifier or name that the cache leaves empty (the ports
// of a plain step name) is left out.
void printArgSpecs(const nlohmann::ordered_json& specs, std::ostream& out) {
  // The sentence is for the text form; with --json an empty cache prints as [].
  if (specs.empty()) out << "The step function has no cached arguments.\n";
  for (const auto& spec : specs) {
    out << spec["position"].get<std::uint64_t>() << ": " << spec["port"]["type"].get<std::string>()
        << " " << spec["port"]["number"].get<std::uint64_t>() << ", "
        << spec["category"].get<std::string>();
    // The reference avoids copying the string, which stays owned by specs.
    for (const char* text : {"qualifier", "name"})
      if (const auto& value = spec[text].get_ref<const std::string&>(); !value.empty())
        out << ", " << value;
    out << "\n";
  }
}

}  // namespace

// The refresh must come before the cache is read, or the list could lag behind the step function.
// It works on the mapping itself, hence the non-const parameter.
nlohmann::ordered_json stepArgSpecsOf(vn::ModelMapping& mapping) {
  mapping.populateFPCData();
  // Made an array explicitly, since a default-made JSON value would print as null when there are
  // no arguments.
  nlohmann::ordered_json specs = nlohmann::ordered_json::array();
  for (const gxlCPPFcnProtoCtrlArgSpec& spec : mapping.getStepArgSpecs())
    specs.push_back(describe(spec));
  return specs;
}

Command stepArgumentsCommand() {
  return {"argspecs",
          "List the step function's cached arguments: position, port, category, qualifier",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto json = std::make_shared<bool>(false);
            addJsonFlag(parser, *json, "the arguments");
            return [json](Session& session) {
              const nlohmann::ordered_json specs = stepArgSpecsOf(session.mapping());
              if (*json)
                std::cout << specs.dump(2) << "\n";
              else
                printArgSpecs(specs, std::cout);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor argspecs examples/controller.model.json"};
}

}  // namespace vantor_cli
