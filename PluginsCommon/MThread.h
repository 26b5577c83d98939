// Worker tasks of the apply pass. A task waits at its start gate until Run(), then runs Execute();
// the hand-off of a job is ordered by the semaphores alone: plain fields written before a signal
// are seen by the task after the wait that consumes it. A band job (MBandJob) brings its own lock
// for what its bands share while they run.
#pragma once

#include <cstdint>

#include "Platform/MP/MP.h"
#include "PluginsCommon/MSemaphore.h"

class MTileTransformer;

// A whole apply pass run as one band: the band moves and transforms its own rows of every tile.
class MBandJob {
public:
  virtual void RunBand(int band, MTileTransformer* transformer) = 0; // never throws

protected:
  ~MBandJob() = default;
};

class MThread {
public:
  // 1 MiB rather than a bare 64 KiB: the sanitizers' redzones and the filters' per-band locals
  // need the room; it costs only address space.
  static constexpr size_t kStackSize = 1024 * 1024;

  MThread(); // throws the int -1 when the queue or the task cannot be made
  // Stops and joins a task that is still alive (a set-up that failed half way).
  virtual ~MThread();
  MThread(const MThread&) = delete;
  MThread& operator=(const MThread&) = delete;

  void Run();
  void Resume();
  void Pause();
  void WaitUntilDone(); // joins the task; exitStatus = its answer, -1 when the wait failed

  static int ProcessorCount();
  static bool ThreadsAreAvailable() { return true; }

  int64_t exitStatus = 0;
  bool stopRequested = false;

protected:
  virtual void Execute() {}
  // Asks a live task to end and joins it. A derived class calls it from its own destructor so that
  // its Execute never runs on a half-destroyed object.
  void StopAndJoin();

private:
  static intptr_t ThreadStart(void* self);

  MPTaskID task = nullptr;
  MPQueueID exitQueue = nullptr;
  MSemaphore runSemaphore{0, 0};
  MSemaphore workSemaphore{0, 0};
  bool started = false;
  bool abandoned = false; // stopped before Run(): the task skips Execute
};

class MTileThread : public MThread {
public:
  MTileThread(MTileTransformer* transformer, MSemaphore* doneSemaphore, bool useTBuffers);
  ~MTileThread() override;

  void DoWork(int width, int height, int planes, int left, int right, int top, int bottom,
              uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
  void DoWorkTBuffers(int width, int height, int planes, int left, int right, int top, int bottom,
                      uint8_t* src, uint8_t* dst, uint8_t* tbuf1, uint8_t* tbuf2, int srcRowBytes,
                      int dstRowBytes, int tRowBytes);
  // The next job is band `band` of `job`; the done signal comes once the band's pass has ended.
  void DoBandJob(MBandJob* job, int band);

  // What the last job threw, 0 when it ended normally: an int code it threw, else -108. Read it
  // only after the done signal of that job.
  int32_t JobFailure() const { return jobFailure; }

protected:
  void Execute() override;

private:
  void RunJob();

  MTileTransformer* transformer;
  MSemaphore* doneSemaphore;
  MBandJob* bandJob = nullptr;
  int32_t jobBand = 0;
  int32_t jobWidth = 0, jobHeight = 0, jobPlanes = 0;
  int32_t jobLeft = 0, jobRight = 0, jobTop = 0, jobBottom = 0;
  uint8_t* jobSrc = nullptr;
  uint8_t* jobDst = nullptr;
  uint8_t* jobTBuf1 = nullptr;
  uint8_t* jobTBuf2 = nullptr;
  int32_t jobSrcRowBytes = 0, jobDstRowBytes = 0, jobTRowBytes = 0;
  bool useTBuffers;
  int32_t jobFailure = 0;
};

// The result code of the exception being handled: a negative 16-bit int keeps its value, anything
// else (std::bad_alloc, a logic error) becomes -108.
int32_t CurrentExceptionCode();
