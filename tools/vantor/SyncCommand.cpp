#include "SyncCommand.hpp"

#include <memory>

#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>

namespace vantor_cli {

namespace {

constexpr const char* kMappingKey = "CppModelMapping";

}  // namespace

SyncCommand::SyncCommand(CLI::App& app)
    : command_(app.add_subcommand(
          "sync", "Bring the model's C++ mapping in line with the model, as the host does")) {
  command_->add_option("MODEL", model_, "Model file")->required();
  command_->add_option("-o,--output", output_,
                       "Write the model with its mapping here (atomically)");
  command_->add_flag("--events", events_, "Print every event fired, with its object and source");
}

void SyncCommand::run(const std::function<void(bool events)>& afterLoading) const {
  const std::unique_ptr<VNRootBD> model = vn::loadModelFile(model_);
  afterLoading(events_);
  // The saved mapping, else a new one from the registered factory.
  vn::MappingManager& manager = model->getMappingManager();
  vn::ModelMapping* mapping = manager.getActiveModelMapping(kMappingKey);
  (mapping ? *mapping : manager.createModelMapping(kMappingKey)).sync();
  if (!output_.empty()) vn::saveModelFile(*model, output_);
}

}  // namespace vantor_cli
