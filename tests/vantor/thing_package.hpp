/*
 * Gives tests a package source that counts its populations and can fail once on demand, and a
 * shortcut to the root package.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "vantor/classsystem.hpp"
#include "vantor/package.hpp"

namespace vantor_test {

// Package information for "Vantor.<name>" that adds one class "Thing" when populated.
class ThingPackageInfo : public obex::COSPackageInfo {
 public:
  explicit ThingPackageInfo(std::string name) : name_(std::move(name)) {}
  std::string getName() const override { return name_; }
  void populate(obex::COSPackage& package) override {
    ++populations;
    // The flag is cleared before the throw, so the next attempt succeeds. The failed attempt has
    // already been counted.
    if (failNext) {
      failNext = false;
      throw std::runtime_error("population failed");
    }
    package.addClass(thing_, 2);
  }
  int populations = 0;
  bool failNext = false;

 private:
  std::string name_;
  vn::mi::HandleClass thing_{"Thing", "", nullptr};
};

inline obex::COSPackage& root() {
  obex::COSPackage* package = vnsvGetVantorCOSPackage();
  EXPECT_NE(package, nullptr);
  return *package;
}

}  // namespace vantor_test
