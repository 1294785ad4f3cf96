// The structural checksum of a mapped model beside its floors: plain MD5 through OpenSSL of the
// same framed stream, in one call over the whole stream laid out in one buffer, and through the
// incremental interface fed item by item with the same two calls per item as the recorder (the
// frame's head, then the item's bytes).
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
#include "Sizes.hpp"

namespace {

using bench::sizes;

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

// The same after each change that can alter the ports' texts: the mapping builds its kept texts
// again, walking every root port and its customisation.
void BM_StructuralChecksumAfterChange(benchmark::State& state) {
  const CompiledModel model = compiledMappedModel(state);
  for (auto _ : state) {
    model.generated.mapping->offeredTextsChanged();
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

std::string hexOf(const unsigned char* digest, std::size_t size) {
  std::string hex;
  for (std::size_t i = 0; i < size; ++i)
    hex += "0123456789abcdef"[digest[i] >> 4], hex += "0123456789abcdef"[digest[i] & 15];
  return hex;
}

std::string md5ItemByItem(const std::vector<FramedItem>& items) {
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
  return hexOf(digest, size);
}

std::string md5InOneCall(const std::string& stream) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(stream.data(), stream.size(), digest, &size, EVP_md5(), nullptr);
  return hexOf(digest, size);
}

// The framed stream of the model's checksum, item by item, checked against the recorder's
// digest.
std::vector<FramedItem> framedStream(benchmark::State& state, const CompiledModel& model) {
  vnChecksumInfoRec saved(vn::ChecksumMode::Save);
  vn::computeStructuralChecksum(*model.compiled, saved);
  std::vector<FramedItem> items;
  for (const vn::ChecksumItem& item : saved.items()) items.push_back(framed(item));
  if (md5ItemByItem(items) != saved.digest())
    state.SkipWithError("the floor's stream differs from the recorder's");
  return items;
}

void BM_StructuralChecksumOneCallFloor(benchmark::State& state) {
  const CompiledModel model = compiledMappedModel(state);
  std::string stream;
  for (const FramedItem& item : framedStream(state, model)) stream += item.head + item.bytes;
  for (auto _ : state) benchmark::DoNotOptimize(md5InOneCall(stream));
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
  state.SetComplexityN(state.range(0));
}

void BM_StructuralChecksumPerItemFloor(benchmark::State& state) {
  const CompiledModel model = compiledMappedModel(state);
  const std::vector<FramedItem> items = framedStream(state, model);
  for (auto _ : state) benchmark::DoNotOptimize(md5ItemByItem(items));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_StructuralChecksum)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralChecksumAfterChange)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralChecksumOneCallFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralChecksumPerItemFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
