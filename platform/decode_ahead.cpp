// The built-in pictures decoded on worker threads while the start-up goes on; each load takes its
// picture, in whatever order the loads come, waiting only for one still being decoded.
#include <png.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "platform/builtin_assets.h"
#include "platform/internal.h"

namespace platform {
namespace {

struct Job {
  enum class State { Waiting, Running, Done, Taken };
  const unsigned char* data = nullptr;
  int size = 0;
  State state = State::Waiting;
  bool ok = false;
  detail::Picture picture;
};

class DecodeAhead {
 public:
  ~DecodeAhead() { Stop(); }

  void Start(const std::vector<BuiltInFile>& files) {
    Stop();
    // Whatever a library forks must be forked now, before any worker runs: a child forked while
    // a worker holds the allocator's lock waits for it for ever.
    detail::StartSubsystems();
    std::lock_guard lock(mutex_);
    try {
      for (const BuiltInFile& f : files) {
        if (f.size < 8 || png_sig_cmp(f.data, 0, 8) != 0) continue;
        Job& job = jobs_.emplace_back();
        job.data = f.data;
        job.size = f.size;
      }
    } catch (const std::bad_alloc&) {
      jobs_.clear();  // no room for the list: every load decodes its own picture
      return;
    }
    // The largest first, so that no long decode is left for the end.
    std::stable_sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.size > b.size; });
    unfinished_ = jobs_.size();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The loading thread decodes too, whenever it needs a picture no worker has begun.
    const std::size_t workers = std::min<std::size_t>({cores - 1, 7, jobs_.size()});
    for (std::size_t i = 0; i < workers; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::exception&) {
        // No thread, or no memory for one: the loads decode what is left themselves.
        break;
      }
    }
  }

  // False when the bytes are not built in; otherwise `ok` says whether they decoded.
  bool Take(const unsigned char* data, int size, detail::Picture& out, bool& ok) {
    std::unique_lock lock(mutex_);
    auto it = std::find_if(jobs_.begin(), jobs_.end(),
                           [&](const Job& j) { return j.data == data && j.size == size; });
    if (it == jobs_.end()) return false;
    Job& job = *it;
    if (job.state == Job::State::Waiting) {
      job.state = Job::State::Running;
      lock.unlock();
      ok = detail::DecodePng(data, size, out, false);
      lock.lock();
      --unfinished_;
    } else {
      done_.wait(lock, [&] { return job.state != Job::State::Running; });
      if (job.state == Job::State::Done && job.ok) {
        out = std::move(job.picture);
        ok = true;
      } else {
        // Loaded before, or its decode failed (out of memory, say): decoded again, here.
        lock.unlock();
        ok = detail::DecodePng(data, size, out, false);
        lock.lock();
      }
    }
    job.state = Job::State::Taken;
    if (unfinished_ == 0) JoinWorkers(lock);
    return true;
  }

  void Stop() {
    std::unique_lock lock(mutex_);
    stop_ = true;
    JoinWorkers(lock);
    jobs_.clear();
    unfinished_ = 0;
    stop_ = false;
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      auto it = std::find_if(jobs_.begin(), jobs_.end(),
                             [](const Job& j) { return j.state == Job::State::Waiting; });
      if (it == jobs_.end()) break;
      Job& job = *it;
      job.state = Job::State::Running;
      lock.unlock();
      detail::Picture picture;
      const bool ok = detail::DecodePng(job.data, job.size, picture, false);
      lock.lock();
      job.ok = ok;
      job.picture = std::move(picture);
      job.state = Job::State::Done;
      done_.notify_all();
      --unfinished_;
    }
  }

  // Once every picture is decoded the workers have ended or are ending.
  void JoinWorkers(std::unique_lock<std::mutex>& lock) {
    std::vector<std::thread> workers;
    workers.swap(workers_);
    lock.unlock();
    for (std::thread& t : workers) t.join();
    lock.lock();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Job> jobs_;  // fixed between Start and Stop
  std::size_t unfinished_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

DecodeAhead& TheDecodeAhead() {
  static DecodeAhead ahead;
  return ahead;
}

}  // namespace

void DecodeBuiltInPictures(const std::vector<BuiltInFile>& files) { TheDecodeAhead().Start(files); }

namespace detail {

bool DecodeStoredPicture(const unsigned char* data, int size, Picture& out) {
  bool ok = false;
  if (TheDecodeAhead().Take(data, size, out, ok)) return ok;
  return DecodePng(data, size, out);
}

void ResetDecodeAhead() { TheDecodeAhead().Stop(); }

}  // namespace detail
}  // namespace platform
