#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vantor/mappingmanager.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// The texts a model mapping offers the structural checksum, end to end in one buffer, kept until
// the mapping tells of a change that can alter them (an entry entering or leaving one of its
// lists, a root port taking another customisation, a field of a port's customisation changing):
// a checksum of an unchanged mapping reads them in order from one place rather than from its
// ports, which lie scattered in memory.
class CODEMAPPING_API KeptOfferedTexts {
 public:
  KeptOfferedTexts() = default;
  // The views point into the buffer: a copy would share them.
  KeptOfferedTexts(const KeptOfferedTexts&) = delete;
  KeptOfferedTexts& operator=(const KeptOfferedTexts&) = delete;

  bool isCurrent() const { return current_; }
  // The texts are to be built again.
  void forget() { current_ = false; }
  // Builds the texts again: `offer` hands each text to the function it is given, in order.
  template <class Offer>
  void keep(Offer offer) {
    current_ = false;
    texts_.clear();
    std::vector<std::size_t> ends;
    offer([&](std::string_view text) {
      texts_ += text;
      ends.push_back(texts_.size());
    });
    texts_.shrink_to_fit();  // kept until the next change: without the slack of its growth
    views_.clear();
    views_.reserve(ends.size());
    std::size_t begin = 0;
    for (const std::size_t end : ends) {
      views_.push_back(std::string_view(texts_).substr(begin, end - begin));
      begin = end;
    }
    current_ = true;
  }
  // The texts in order, valid until they are kept again.
  std::span<const std::string_view> texts() const { return views_; }
  // The texts as the host visits them, read from here: nothing is built or copied for a
  // checksum of an unchanged mapping. Valid until they are kept again.
  std::unique_ptr<const vn::OfferedChecksumTexts> offered() const {
    return std::make_unique<const Offered>(*this);
  }

 private:
  class Offered final : public vn::OfferedChecksumTexts {
   public:
    explicit Offered(const KeptOfferedTexts& kept) : kept_(kept) {}
    void forEach(const Visit& visit) const override { visit(kept_.texts()); }

   private:
    const KeptOfferedTexts& kept_;
  };

  std::string texts_;
  std::vector<std::string_view> views_;  // into texts_, once it is complete
  bool current_ = false;
};

}  // namespace codemapping_cpp
