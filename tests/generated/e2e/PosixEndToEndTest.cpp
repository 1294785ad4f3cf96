// Generated classes linked into one program: a POSIX message queue between two of them, a step
// prototype's pointers and references, and a queue the kernel refuses.
#include <mqueue.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArgumentPasser.hpp"
#include "PosixReader.hpp"
#include "PosixWriter.hpp"
#include "QueueTooLong.hpp"

namespace {

// The queue of this build tree's tests, gone before and after each.
class Queue : public ::testing::Test {
 protected:
  // A queue outlives the process that made it, and opening one that exists ignores the attributes
  // asked for, so leftovers of an aborted run would bring old messages and limits into the test.
  // With no queue there, the unlink fails harmlessly and its result is ignored.
  Queue() { mq_unlink(E2E_QUEUE); }
  ~Queue() override { mq_unlink(E2E_QUEUE); }
};

class Writer : public PosixWriter {
 public:
  double next = 0.0;

 protected:
  void stepHook(double& value) override { value = next; }
};

class Reader : public PosixReader {
 public:
  std::vector<double> seen;

 protected:
  // Records one entry per step, whether or not a message came, so a repeated value shows up as a
  // repeated entry.
  void stepHook(const double& value) override { seen.push_back(value); }
};

TEST_F(Queue, WhatOneClassWritesTheOtherReadsAtItsNextStep) {
  Writer writer;
  Reader reader;
  ASSERT_TRUE(writer.initialize());
  ASSERT_TRUE(reader.initialize());
  writer.next = 42.5;
  writer.step();
  reader.step();
  writer.next = -1.25;
  writer.step();
  reader.step();
  // No message: the reader's inport keeps the last value.
  reader.step();
  EXPECT_EQ(reader.seen, (std::vector<double>{42.5, -1.25, -1.25}));
  writer.terminate();
  reader.terminate();
}

TEST_F(Queue, TheQueueHasTheMappingsMaximumAndPriority) {
  Writer writer;
  ASSERT_TRUE(writer.initialize());
  writer.next = 7.0;
  writer.step();
  // The test reads through a descriptor of its own. Without O_NONBLOCK, an empty queue would hang
  // the receive below instead of failing it.
  const mqd_t queue = mq_open(E2E_QUEUE, O_RDONLY | O_NONBLOCK);
  ASSERT_NE(queue, static_cast<mqd_t>(-1)) << std::strerror(errno);
  mq_attr attributes{};
  ASSERT_EQ(mq_getattr(queue, &attributes), 0);
  EXPECT_EQ(attributes.mq_maxmsg, 4);
  EXPECT_EQ(attributes.mq_msgsize, static_cast<long>(sizeof(double)));
  double value = 0.0;
  unsigned priority = 0;
  // The buffer must hold at least mq_msgsize bytes or the call fails with EMSGSIZE; the size check
  // above establishes that a double is enough.
  EXPECT_EQ(mq_receive(queue, reinterpret_cast<char*>(&value), sizeof value, &priority),
            static_cast<ssize_t>(sizeof value));
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(priority, 3u);
  mq_close(queue);
}

class Refused : public QueueTooLong {
 public:
  std::vector<std::string> errors;

 protected:
  void messagePortError(const char* port, const char* operation, const char* reason) override {
    errors.push_back(std::string(port) + " " + operation + " " + reason);
  }
};

TEST(GeneratedQueue, AQueueTheKernelRefusesIsReportedAndInitializeAnswersFalse) {
  Refused refused;
  EXPECT_FALSE(refused.initialize());
  EXPECT_EQ(refused.errors,
            std::vector<std::string>{"Value mq_open " + std::string(std::strerror(EINVAL))});
  // This test runs without the Queue fixture and uses another queue name, so it removes that queue
  // itself in case the open succeeded after all.
  mq_unlink(E2E_QUEUE "_long");
}

class Passer : public e2e::arguments::ArgumentPasser {
 protected:
  void stepHook(const double& in1, const double& in2, double& out1, double& out2,
                double& sum) override {
    // Different factors for the two outputs make swapped arguments visible.
    out1 = in1 * 2.0;
    out2 = in2 * 3.0;
    sum = in1 + in2;
  }
};

TEST(GeneratedPrototype, PointersAndReferencesCarryTheValues) {
  Passer passer;
  ASSERT_TRUE(passer.initialize());
  const double in1 = 1.5;
  double in2 = 4.0, out1 = 0.0, out2 = 0.0;
  // The hook's third output comes back as the return value: 1.5 * 2 = 3, 4 * 3 = 12 and 1.5 + 4 =
  // 5.5, all exact in binary, so plain equality holds.
  const double sum = passer.step(&in1, in2, &out1, out2);
  EXPECT_EQ(out1, 3.0);
  EXPECT_EQ(out2, 12.0);
  EXPECT_EQ(sum, 5.5);
}

}  // namespace
