#pragma once

// What a pass that makes a record for each item it keeps cannot do without, timed as the pass
// is: a visit of the items (blocks, or tasks of a compiled model) and, per item kept, one record
// of the pass's record size, written whole and naming its item, entered by the item's address
// in a table reserved for them all. The records take one allocation each, or come from one
// arena that the floor keeps from pass to pass: the fastest a pass could make them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include <vantor/model.hpp>
#include <vantorsupport/addresstable.hpp>

#include "BlockWalk.hpp"
#include "ModelGenerator.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace bench {

// Where a floor's records come from.
enum class Records { Allocated, Arena };

template <std::size_t kRecordSize, Records kRecords>
class RecordKeeper {
 public:
  RecordKeeper() = default;
  RecordKeeper(const RecordKeeper&) = delete;
  RecordKeeper& operator=(const RecordKeeper&) = delete;
  ~RecordKeeper() { release(); }

  // Room for `count` records without growing: the table's, and the arena's.
  void reserve(std::size_t count) {
    table_.reserve(count);
    if constexpr (kRecords == Records::Arena) {
      if (count <= arenaRecords_) return;
      arena_.reset(new std::byte[count * kStride]);
      arenaRecords_ = count;
    }
  }

  // The item's record, written and entered.
  void keep(const void* item) {
    void* record = nullptr;
    if constexpr (kRecords == Records::Arena)
      record = arena_.get() + kStride * used_++;
    else
      record = ::operator new(kRecordSize);
    std::memset(record, 0, kRecordSize);
    std::memcpy(record, &item, sizeof item);
    table_.emplace(item, record);
  }

  // Drops every record, keeping the table's and the arena's room.
  void release() {
    if constexpr (kRecords == Records::Allocated)
      table_.forEach([](const void*, void* record) { ::operator delete(record); });
    table_.clear();
    used_ = 0;
  }

 private:
  static constexpr std::size_t kStride = (kRecordSize + alignof(std::max_align_t) - 1) /
                                         alignof(std::max_align_t) * alignof(std::max_align_t);

  vn::AddressTable<void*> table_;
  std::unique_ptr<std::byte[]> arena_;
  std::size_t arenaRecords_ = 0;
  std::size_t used_ = 0;
};

// The records of the passes that map root ports: one of a port mapping's size per port.
template <Records kRecords>
using PortRecords =
    RecordKeeper<sizeof(codemapping_cpp::MessagePortMapping<codemapping_cpp::Inport>), kRecords>;

// Times `fill(keeper)` in each iteration; dropping the records stays outside the timing. A
// first fill, untimed, makes the keeper's room.
template <class Keeper, class Fill>
void timeFloor(benchmark::State& state, Fill fill) {
  Keeper keeper;
  fill(keeper);
  keeper.release();
  for (auto _ : state) {
    fill(keeper);
    benchmark::DoNotOptimize(&keeper);
    benchmark::ClobberMemory();
    state.PauseTiming();
    keeper.release();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// Times the floor of a pass that maps root ports: a record for each root port among the blocks
// that `walk(graph, visit)` visits.
template <Records kRecords, class Walk>
void timeRootPortFloor(benchmark::State& state, const VNGraph& graph, Walk walk) {
  timeFloor<PortRecords<kRecords>>(state, [&graph, &walk](PortRecords<kRecords>& records) {
    records.reserve(graph.size());
    walk(graph, [&records](const VNBlock& block) {
      if (isRootPort(block)) records.keep(&block);
    });
  });
}

}  // namespace bench
