// Feeds arbitrary text to the model-file reader, with the plug-in loaded so that saved mappings
// are read too. Every text either loads or raises a diagnostic that names where; a text that
// loads saves to a form that loads back to the same text. The text is read as a file of the
// example hierarchy's folder, so that the models it references by relative paths are there.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <vantor/diagnostic.hpp>
#include <vantor/modelfile.hpp>

#include "frame/Registration.hpp"

#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::abortOnUndeclaredEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QNInitialize_codemapping_cpp(nullptr);
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::checkRoundTrip(text, CODEMAPPING_FUZZ_HIERARCHY);
  return 0;
}
