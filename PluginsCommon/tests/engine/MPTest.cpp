/*
 * Exercises the multiprocessing layer: semaphores, message queues, tasks, the processor count and
 * the clock. Waits with a zero or short timeout test the empty case without hanging, while those
 * across threads wait forever because the other side is sure to answer. The processor test changes
 * the process environment and restores the default at its end.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <thread>

#include "Platform/MP/MP.h"

TEST(MPSemaphore, CountsUpToItsMaximumAndTimesOut) {
  MPSemaphoreID s = nullptr;
  ASSERT_EQ(MPCreateSemaphore(2, 1, &s), kMPNoErr);
  EXPECT_EQ(MPSignalSemaphore(s), kMPNoErr);
  EXPECT_EQ(MPSignalSemaphore(s), kMPInsufficientResourcesErr); // at the maximum
  EXPECT_EQ(MPWaitOnSemaphore(s, 0), kMPNoErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, 0), kMPNoErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, 0), kMPTimeoutErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, 5), kMPTimeoutErr);
  EXPECT_EQ(MPDeleteSemaphore(s), kMPNoErr);
  // An initial count above the maximum is refused.
  EXPECT_EQ(MPCreateSemaphore(1, 2, &s), kMPParamErr);
}

TEST(MPSemaphore, AWaitSeesWhatWasWrittenBeforeTheSignal) {
  MPSemaphoreID s = nullptr;
  ASSERT_EQ(MPCreateSemaphore(kMPUnboundedCount, 0, &s), kMPNoErr);
  int plain = 0; // no atomics: the semaphore alone orders it
  std::thread writer([&] {
    plain = 42;
    MPSignalSemaphore(s);
  });
  // The wait returns only after the signal, which makes the write to the plain variable visible
  // here; joining comes later and is not what orders it.
  ASSERT_EQ(MPWaitOnSemaphore(s, kDurationForever), kMPNoErr);
  EXPECT_EQ(plain, 42);
  writer.join();
  MPDeleteSemaphore(s);
}

TEST(MPQueue, DeliversMessagesInOrder) {
  MPQueueID q = nullptr;
  ASSERT_EQ(MPCreateQueue(&q), kMPNoErr);
  // Only the addresses serve as messages, so the values are never set or read.
  int a, b;
  MPNotifyQueue(q, &a, nullptr, nullptr);
  MPNotifyQueue(q, &b, nullptr, nullptr);
  void* p = nullptr;
  EXPECT_EQ(MPWaitOnQueue(q, &p, nullptr, nullptr, 0), kMPNoErr);
  EXPECT_EQ(p, &a);
  EXPECT_EQ(MPWaitOnQueue(q, &p, nullptr, nullptr, 0), kMPNoErr);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(MPWaitOnQueue(q, &p, nullptr, nullptr, 1), kMPTimeoutErr);
  MPDeleteQueue(q);
}

namespace {
// Written by the task and read by the test after the join, so it needs no lock.
size_t stackSeen = 0;
intptr_t MeasureStack(void*) {
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstacksize(&attributes, &stackSeen);
  pthread_attr_destroy(&attributes);
  return 7;
}
} // namespace

TEST(MPTask, RunsWithItsStackAndReportsItsAnswerOnTheQueue) {
  MPQueueID q = nullptr;
  ASSERT_EQ(MPCreateQueue(&q), kMPNoErr);
  int tag = 0;
  // 1000 bytes lies below the minimum and must be raised to it; 2 MiB must be granted in full.
  for (size_t asked : {size_t(1000), size_t(2) << 20}) {
    MPTaskID task = nullptr;
    ASSERT_EQ(MPCreateTask(MeasureStack, nullptr, asked, q, &tag, nullptr, &task), kMPNoErr);
    void *p1 = nullptr, *p3 = nullptr;
    // The first message word is the tag given at creation, and the third carries the task
    // function's return value.
    ASSERT_EQ(MPWaitOnQueue(q, &p1, nullptr, &p3, kDurationForever), kMPNoErr);
    EXPECT_EQ(MPJoinTask(task), kMPNoErr);
    EXPECT_EQ(p1, &tag);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p3), 7);
    EXPECT_GE(stackSeen, std::max(asked, kMPMinimumStackSize));
  }
  MPDeleteQueue(q);
}

TEST(MPProcessors, TheHostsOverrideTravelsThroughTheEnvironment) {
  // Any override is removed first, so the number read next is the machine's own.
  MPSetProcessorCount(0);
  const uint32_t machine = MPProcessors();
  EXPECT_GE(machine, 1u);
  MPSetProcessorCount(7);
  EXPECT_EQ(MPProcessors(), 7u);
  EXPECT_STREQ(std::getenv("QL_THREADS"), "7"); // what another copy of the library reads
  // Text that is not entirely a positive number counts as no override; "4x" is not read as 4.
  for (const char* junk : {"abc", "-3", "0", "", "4x"}) {
    setenv("QL_THREADS", junk, 1);
    EXPECT_EQ(MPProcessors(), machine) << junk;
  }
  MPSetProcessorCount(0);
  EXPECT_EQ(std::getenv("QL_THREADS"), nullptr);
  EXPECT_EQ(MPProcessors(), machine);
}

TEST(Microseconds, IsMonotonic) {
  const uint64_t a = Microseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // sleep_for waits at least the time given, so only a lower bound can be tested.
  EXPECT_GE(Microseconds() - a, 2000u);
}
