// Feeds arbitrary saved mappings to the model-file reader inside the example model with every
// mapping class, with the plug-in loaded: the input stands as the file's "mappings". Every
// input either loads or raises a diagnostic; a model that loads saves to a text that loads and
// saves to that same text again.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/modelfile.hpp>

#include "frame/Registration.hpp"

#include "FuzzSupport.hpp"

namespace {

// The example model without its mappings, open after its last member: the input follows.
// Compact, as every run parses it again.
const std::string& modelHead() {
  static const std::string head = [] {
    std::ifstream in(CODEMAPPING_FUZZ_MODEL);
    nlohmann::ordered_json model = nlohmann::ordered_json::parse(in);
    model.erase("mappings");
    std::string text = model.dump();
    text.pop_back();  // the closing "}"
    return text + ",\"mappings\":";
  }();
  return head;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::abortOnUndeclaredEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QNInitialize_codemapping_cpp(nullptr);
  const std::string text =
      modelHead() + std::string(reinterpret_cast<const char*>(data), size) + "\n}\n";
  fuzz::checkRoundTrip(text);
  return 0;
}
