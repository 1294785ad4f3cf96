// The structural checksum of a mapped model beside its floor: plain MD5 through OpenSSL's
// incremental interface, fed the same framed stream item by item with the same two calls per
// item (the frame's head, then the item's bytes).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/structuralchecksum.hpp>

#include "ModelGenerator.hpp"

namespace {

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);
}

struct CompiledModel {
  bench::GeneratedModel generated;
  std::shared_ptr<const VNCompBD> compiled;
};

CompiledModel compiledMappedModel(const benchmark::State& state) {
  CompiledModel made{bench::generateMappedModel(static_cast<std::size_t>(state.range(0))), {}};
  made.compiled = vn::compile(*made.generated.model);
  return made;
}

void BM_StructuralChecksum(benchmark::State& state) {
  const CompiledModel model = compiledMappedModel(state);
  for (auto _ : state) {
    vnChecksumInfoRec record;
    vn::computeStructuralChecksum(*model.compiled, record);
    benchmark::DoNotOptimize(record.digest());
  }
  state.SetComplexityN(state.range(0));
}

// One item of the stream: its frame's head (width, then the length in two bytes, or 0xFFFF and
// the length in eight on the long-item path) and its bytes.
struct FramedItem {
  std::string head;
  std::string bytes;
};

FramedItem framed(const vn::ChecksumItem& item) {
  std::string head(1, static_cast<char>(item.width));
  if (item.isLong) head += "\xFF\xFF";
  const std::size_t lengthBytes = item.isLong ? 8 : 2;
  for (std::size_t i = 0; i < lengthBytes; ++i)
    head += static_cast<char>(static_cast<std::uint64_t>(item.length) >> (8 * i));
  return {std::move(head), item.bytes};
}

std::string md5Of(const std::vector<FramedItem>& items) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  for (const FramedItem& item : items) {
    EVP_DigestUpdate(context, item.head.data(), item.head.size());
    EVP_DigestUpdate(context, item.bytes.data(), item.bytes.size());
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(context, digest, &size);
  EVP_MD_CTX_free(context);
  return std::string(reinterpret_cast<const char*>(digest), size);
}

void BM_StructuralChecksumFloor(benchmark::State& state) {
  const CompiledModel model = compiledMappedModel(state);
  vnChecksumInfoRec saved(vn::ChecksumMode::Save);
  vn::computeStructuralChecksum(*model.compiled, saved);
  std::vector<FramedItem> items;
  for (const vn::ChecksumItem& item : saved.items()) items.push_back(framed(item));
  // The floor digests exactly what the recorder does.
  const std::string digest = md5Of(items);
  std::string hex;
  for (const unsigned char byte : digest)
    hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
  if (hex != saved.digest()) state.SkipWithError("the floor's stream differs from the recorder's");
  for (auto _ : state) benchmark::DoNotOptimize(md5Of(items));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_StructuralChecksum)->Apply(sizes);
BENCHMARK(BM_StructuralChecksumFloor)->Apply(sizes);

}  // namespace
