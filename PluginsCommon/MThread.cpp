/*
 * Runs worker tasks that take one job at a time from a calling thread. The constructor starts the
 * task, which waits in ThreadStart until Run lets it into Execute. MTileThread's Execute then
 * sleeps in Pause; a DoWork call or DoBandJob fills the job fields and wakes it with Resume, and
 * it signals doneSemaphore after the job. The fields are not queued, so the caller must take that
 * signal before handing over the next job.
 */
#include "PluginsCommon/MThread.h"

#include "PluginsCommon/MTileTransformer.h"
#include "Platform/HostAPI/HostAPI.h"

// Call it only inside a catch block: the bare rethrow ends the program when no exception is being
// handled. A positive code such as 999 falls through to memFullErr.
int32_t CurrentExceptionCode() {
  try {
    throw;
  } catch (int code) {
    if (code < 0 && code >= INT16_MIN) return code;
  } catch (...) {
  }
  return memFullErr;
}

MThread::MThread() {
  if (MPCreateQueue(&exitQueue) != kMPNoErr) throw int(-1);
  if (MPCreateTask(&ThreadStart, this, kStackSize, exitQueue, nullptr, nullptr, &task) != kMPNoErr) {
    // The destructor does not run for an object whose constructor throws, so the queue is deleted
    // here.
    MPDeleteQueue(exitQueue);
    throw int(-1);
  }
}

MThread::~MThread() {
  StopAndJoin();
  MPDeleteQueue(exitQueue);
}

intptr_t MThread::ThreadStart(void* self) {
  MThread* thread = static_cast<MThread*>(self);
  // The base constructor creates the task before a derived object is complete; this wait keeps
  // Execute from being called until the owner says Run.
  thread->runSemaphore.TryAcquire(kDurationForever);
  try {
    if (!thread->abandoned) thread->Execute();
  } catch (...) {
  }
  return 0;
}

void MThread::Run() {
  started = true;
  runSemaphore.Release();
}

void MThread::Resume() { workSemaphore.Release(); }

void MThread::Pause() { workSemaphore.TryAcquire(kDurationForever); }

void MThread::WaitUntilDone() {
  // A null task means already joined, so a second stop, as from the base destructor after the
  // derived one, does nothing.
  if (!task) return;
  void* answer = nullptr;
  const OSStatus status = MPWaitOnQueue(exitQueue, nullptr, nullptr, &answer, kDurationForever);
  exitStatus = status == kMPNoErr ? int64_t(reinterpret_cast<intptr_t>(answer)) : -1;
  MPJoinTask(task);
  task = nullptr;
}

void MThread::StopAndJoin() {
  if (!task) return;
  if (!started) {
    abandoned = true; // read by the task after the start gate, so ordered by it
    Run();
  }
  // Set before the wake-up, so that the task finds it when its Pause returns and leaves the loop.
  stopRequested = true;
  Resume();
  WaitUntilDone();
}

int MThread::ProcessorCount() { return int(MPProcessors()); }

MTileThread::MTileThread(MTileTransformer* transformer, MSemaphore* doneSemaphore, bool useTBuffers)
    : transformer(transformer), doneSemaphore(doneSemaphore), useTBuffers(useTBuffers) {}

MTileThread::~MTileThread() { StopAndJoin(); }

void MTileThread::DoWork(int width, int height, int planes, int left, int right, int top, int bottom,
                         uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  jobWidth = width;
  jobHeight = height;
  jobPlanes = planes;
  jobLeft = left;
  jobRight = right;
  jobTop = top;
  jobBottom = bottom;
  jobSrc = src;
  jobDst = dst;
  jobSrcRowBytes = srcRowBytes;
  jobDstRowBytes = dstRowBytes;
  Resume();
}

void MTileThread::DoWorkTBuffers(int width, int height, int planes, int left, int right, int top,
                                 int bottom, uint8_t* src, uint8_t* dst, uint8_t* tbuf1,
                                 uint8_t* tbuf2, int srcRowBytes, int dstRowBytes, int tRowBytes) {
  // These go in before DoWork, whose Resume may start the worker at once.
  jobTBuf1 = tbuf1;
  jobTBuf2 = tbuf2;
  jobTRowBytes = tRowBytes;
  DoWork(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
}

void MTileThread::DoBandJob(MBandJob* job, int band) {
  bandJob = job;
  jobBand = band;
  Resume();
}

void MTileThread::RunJob() {
  if (MBandJob* job = bandJob) {
    bandJob = nullptr; // one pass per hand-off; later tile jobs are plain again
    job->RunBand(jobBand, transformer);
  } else if (useTBuffers)
    transformer->TransformTile(jobWidth, jobHeight, jobPlanes, jobLeft, jobRight, jobTop, jobBottom,
                               jobSrc, jobDst, jobTBuf1, jobTBuf2, jobSrcRowBytes, jobDstRowBytes,
                               jobTRowBytes);
  else
    transformer->TransformTile(jobWidth, jobHeight, jobPlanes, jobLeft, jobRight, jobTop, jobBottom,
                               jobSrc, jobDst, jobSrcRowBytes, jobDstRowBytes);
}

void MTileThread::Execute() {
  Pause();
  while (!stopRequested) {
    // A band that throws is still reported done, so the calling thread never waits for it forever.
    jobFailure = 0;
    try {
      RunJob();
    } catch (...) {
      jobFailure = CurrentExceptionCode();
    }
    // Signalled after jobFailure is stored, so the caller that takes the signal reads this job's
    // code.
    doneSemaphore->Release();
    Pause();
  }
}
