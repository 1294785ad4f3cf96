// The spacing below is what the check must read through.
// clang-format off
#include "mapping/Model.hpp"
#include "legacy/Names.hpp"
  #  include <frame/Entry.hpp>
// #include "legacy/Names.hpp"
