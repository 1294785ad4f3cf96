// The files and the floor process the whole-process benchmark of scripts/bench compares:
//   bench_model write N PATH   writes the generated model of N blocks with its mapping
//   bench_model roundtrip PATH parses the file with nlohmann and prints its dump(2), as a
//                              process that only reads and writes the same JSON would
//   bench_model load PATH      loads the file with its mapping and prints the most heap memory
//                              the load held at once, and the file's size, in bytes
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>

#include <nlohmann/json.hpp>

#include <vantor/modelfile.hpp>

#include "ModelGenerator.hpp"
#include "frame/Registration.hpp"

namespace {

// The heap this process holds, counted by its allocation functions: a figure of one load, not
// of the process's highest mark.
std::atomic<std::size_t> heapInUse{0}, heapPeak{0};

void* counted(void* block) {
  if (!block) throw std::bad_alloc();
  const std::size_t now = heapInUse += malloc_usable_size(block);
  std::size_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void uncounted(void* block) {
  if (!block) return;
  heapInUse -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size)); }
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }

namespace {

int usage() {
  std::cerr << "usage: bench_model write N PATH | bench_model roundtrip PATH | "
               "bench_model load PATH\n";
  return 2;
}

int load(const char* path) {
  QNInitialize_codemapping_cpp(nullptr);
  heapPeak = heapInUse.load();
  const std::size_t before = heapInUse;
  const auto model = vn::loadModelFile(path);
  std::cout << heapPeak - before << " " << std::filesystem::file_size(path) << " "
            << heapInUse - before << "\n";
  return 0;
}

int roundtrip(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "bench_model: cannot read " << path << "\n";
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::cout << nlohmann::ordered_json::parse(text).dump(2) << "\n";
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
  if (command == "roundtrip" && argc == 3) return roundtrip(argv[2]);
  if (command == "load" && argc == 3) return load(argv[2]);
  return usage();
}
