// The main of every test binary. Firing an event that the object's class does not declare fails
// the test that fires it, whatever the caller does with the error, and makes the vantor
// processes that the tests start abort. Those processes free everything before they exit, so
// that the valgrind runs find what leaks.
#include <cstdlib>

#include <gtest/gtest.h>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vn::mi::setStrictEventChecks(
      [](const vn::Diagnostic& error) { ADD_FAILURE() << error.message(); });
  setenv("VANTOR_STRICT_EVENTS", "1", 1);
  setenv("VANTOR_TEAR_DOWN_AT_EXIT", "1", 1);
  return RUN_ALL_TESTS();
}
