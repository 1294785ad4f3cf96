// How loading and compiling a hierarchy of model references grow with the number of models: a
// chain, each model referencing the next (up to the longest chain a hierarchy holds), and a wide
// hierarchy, one model referencing every other. Each model is a file of its own with one
// Inport; the time per model should stay the same whatever the number of models.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/modelfile.hpp>

namespace {

namespace fs = std::filesystem;

enum class Shape { Chain, Wide };

std::string modelText(int index, const std::string& references) {
  return R"({"format": "vantor-model", "version": "1.0", "name": "m)" + std::to_string(index) +
         R"(", "blocks": [{"type": "Inport", "name": "u", "port": 1, "sampleTime": 0.01})" +
         references + "]}";
}

std::string referenceTo(int index, int block) {
  return R"(, {"type": "ModelReference", "name": "R)" + std::to_string(block) +
         R"(", "modelFile": "m)" + std::to_string(index) + R"(.model.json"})";
}

// The files of a hierarchy of `models` models in a folder of its own, which goes with it.
class HierarchyFiles {
 public:
  HierarchyFiles(Shape shape, int models) {
    std::string pattern = (fs::temp_directory_path() / "vantor-hierarchy-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    for (int i = 0; i < models; ++i) {
      std::string references;
      if (shape == Shape::Chain && i + 1 < models) references = referenceTo(i + 1, 0);
      if (shape == Shape::Wide && i == 0)
        for (int j = 1; j < models; ++j) references += referenceTo(j, j);
      std::ofstream(folder_ / ("m" + std::to_string(i) + ".model.json"))
          << modelText(i, references);
    }
  }
  ~HierarchyFiles() { fs::remove_all(folder_); }
  HierarchyFiles(const HierarchyFiles&) = delete;
  HierarchyFiles& operator=(const HierarchyFiles&) = delete;

  fs::path top() const { return folder_ / "m0.model.json"; }

 private:
  fs::path folder_;
};

// Loading the top file reads every file of the hierarchy; freeing it stays outside the timing.
void timeLoad(benchmark::State& state, Shape shape) {
  const HierarchyFiles files(shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<VNRootBD> top = vn::loadModelFile(files.top());
    state.PauseTiming();
    top.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// Compiling the top model compiles every model of the hierarchy, each once.
void timeCompile(benchmark::State& state, Shape shape) {
  const HierarchyFiles files(shape, static_cast<int>(state.range(0)));
  const std::unique_ptr<VNRootBD> top = vn::loadModelFile(files.top());
  std::shared_ptr<const VNCompBD> previous = vn::compile(*top);
  for (auto _ : state) {
    std::shared_ptr<const VNCompBD> compiled = vn::compile(*top);
    state.PauseTiming();
    previous = std::move(compiled);  // the one before goes outside the timing
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// Once compiled, each model of the hierarchy asks for its compiled form while it is current, as
// the code generator and the mapping's compile-time passes do.
void timeCurrentForms(benchmark::State& state, Shape shape) {
  const HierarchyFiles files(shape, static_cast<int>(state.range(0)));
  const std::unique_ptr<VNRootBD> top = vn::loadModelFile(files.top());
  const std::vector<VNRootBD*> models = vn::compile(*top)->getHierarchy();
  for (auto _ : state) {
    state.PauseTiming();
    vn::compile(*top);
    state.ResumeTiming();
    for (const VNRootBD* model : models) benchmark::DoNotOptimize(model->getCompBd());
  }
  state.SetComplexityN(state.range(0));
}

void BM_LoadReferenceChain(benchmark::State& state) { timeLoad(state, Shape::Chain); }
void BM_CurrentFormsOfReferenceChain(benchmark::State& state) {
  timeCurrentForms(state, Shape::Chain);
}
void BM_CompileReferenceChain(benchmark::State& state) { timeCompile(state, Shape::Chain); }
void BM_LoadWideHierarchy(benchmark::State& state) { timeLoad(state, Shape::Wide); }
void BM_CompileWideHierarchy(benchmark::State& state) { timeCompile(state, Shape::Wide); }

// A chain holds at most 1000 models; a wide hierarchy has no such limit.
void chainLengths(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t models : {125, 250, 500, 1000}) benchmark->Arg(models);
  benchmark->Complexity()->Unit(benchmark::kMillisecond);
}

void hierarchyWidths(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t models : {1000, 2000, 4000, 8000}) benchmark->Arg(models);
  benchmark->Complexity()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadReferenceChain)->Apply(chainLengths);
BENCHMARK(BM_CompileReferenceChain)->Apply(chainLengths);
BENCHMARK(BM_CurrentFormsOfReferenceChain)->Apply(chainLengths);
BENCHMARK(BM_LoadWideHierarchy)->Apply(hierarchyWidths);
BENCHMARK(BM_CompileWideHierarchy)->Apply(hierarchyWidths);

}  // namespace
