// A small in-process host for the engine's tests: channels over std::vector, the ChannelPorts and
// Buffer suites, progress and abort, and the faults the tests inject. One host is installed at a
// time (the suites are plain C callbacks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

struct HostChannelPort; // defined by the test host: one per channel

namespace enginetest {

struct TestChannel {
  int32_t width = 0, height = 0, depth = 8;
  std::vector<uint8_t> bytes;
  ReadChannelDesc desc;
  std::unique_ptr<HostChannelPort> port;

  TestChannel(int32_t width, int32_t height, int32_t depth, int16_t type, bool target);
  ~TestChannel();
  uint16_t Get(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, uint16_t value);
};

struct HostFaults {
  bool noChannelPorts = false;
  bool noBufferSuite = false;
  int allocationsBeforeFailure = -1; // -1: never fail
  int readsBeforeStop = -1;          // the read after that many answers STOP
  int tilesBeforeAbort = -1;         // abortProc answers true after that many progress calls
};

class TestHost {
public:
  // Colour channels of the mode (`colourChannels` of them), optionally a targeted transparency.
  TestHost(int32_t width, int32_t height, int32_t depth, int16_t imageMode, int colourChannels,
           bool transparency, int32_t tileWidth = 256, int32_t tileHeight = 256);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Makes this host's record, result word and suites the globals' current ones.
  void Install();
  // Every sample of every channel from `sample(channel, x, y)` (transparency last).
  void Generate(const std::function<uint16_t(int channel, int32_t x, int32_t y)>& sample);
  std::vector<TestChannel*> AllChannels();

  FilterRecord record;
  DocumentInfo info;
  int16_t result = 0;
  std::vector<std::unique_ptr<TestChannel>> colour;
  std::unique_ptr<TestChannel> transparency;
  HostFaults faults;

  // What the plug-in did.
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<VRect> writes; // every WritePixelsToBaseLevel call
  int reads = 0;
  int liveBuffers = 0;
  int allocations = 0;
  int acquires = 0, releases = 0;
  std::mutex transferMutex; // guards reads and writes

  static TestHost* current;

private:
  SPBasicSuite basic;
};

} // namespace enginetest
