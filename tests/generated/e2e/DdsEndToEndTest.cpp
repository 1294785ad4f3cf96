// Generated classes in two processes: one writes a DDS topic, the other reads it, on this build
// tree's own domain and topic.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DdsReader.hpp"
#include "DdsWriter.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 20s;
constexpr double kSent = 42.5;

class Writer : public DdsWriter {
 protected:
  void stepHook(double& value) override { value = kSent; }
  dds_domainid_t ddsDomain() const override { return E2E_DDS_DOMAIN; }
};

class Reader : public DdsReader {
 public:
  std::vector<std::string> errors;
  double seen = 0.0;

 protected:
  void stepHook(const double& value) override { seen = value; }
  dds_domainid_t ddsDomain() const override { return E2E_DDS_DOMAIN; }
  void messagePortError(const char* port, const char* operation, const char* reason) override {
    errors.push_back(std::string(port) + " " + operation + " " + reason);
  }
};

// The writer's process steps until it is ended.
[[noreturn]] void runWriter() {
  Writer writer;
  if (!writer.initialize()) _exit(2);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    writer.step();
    std::this_thread::sleep_for(50ms);
  }
  _exit(0);
}

TEST(GeneratedDds, WhatOneProcessWritesTheOtherReads) {
  // Before any DDS thread starts in this process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) runWriter();
  double seen = 0.0;
  std::vector<std::string> errors;
  {
    Reader reader;
    const bool initialized = reader.initialize();
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (initialized && reader.seen != kSent && std::chrono::steady_clock::now() < end) {
      reader.step();
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(initialized);
    seen = reader.seen;
    errors = reader.errors;
    reader.terminate();
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(seen, kSent);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
