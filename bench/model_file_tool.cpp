// The saved models that scripts/bench measures the whole processes and the load's heap with:
//   bench_model write N PATH   writes the generated model of N blocks with its mapping
//   bench_model load PATH      loads the file with its mapping and prints the most heap memory
//                              the load held at once and the file's size, in bytes
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <vantor/modelfile.hpp>

#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"
#include "frame/Registration.hpp"

namespace {

int usage() {
  std::cerr << "usage: bench_model write N PATH | bench_model load PATH\n";
  return 2;
}

int load(const char* path) {
  QNInitialize_codemapping_cpp(nullptr);
  vn::setMaxModelFileSize(std::filesystem::file_size(path));
  std::unique_ptr<VNRootBD> model;
  const std::int64_t peak = bench::peakHeapBytes([&] { model = vn::loadModelFile(path); });
  std::cout << peak << " " << std::filesystem::file_size(path) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 4) {
    const auto generated = bench::generateMappedModel(std::strtoul(argv[2], nullptr, 10));
    vn::saveModelFile(*generated.model, argv[3]);
    return 0;
  }
  if (command == "load" && argc == 3) return load(argv[2]);
  return usage();
}
