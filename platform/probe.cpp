// The benchmarks' probe around the operations they time.
#include "platform/internal.h"

namespace platform {
namespace {

testing::Probe& TheProbe() {
  static testing::Probe probe;
  return probe;
}

}  // namespace

namespace detail {

ProbeScope::ProbeScope(testing::Operation operation)
    : operation_(operation), reported_(static_cast<bool>(TheProbe())) {
  if (reported_) TheProbe()(operation_, true);
}

ProbeScope::~ProbeScope() {
  if (reported_ && TheProbe()) TheProbe()(operation_, false);
}

}  // namespace detail

namespace testing {

void SetProbe(Probe probe) { TheProbe() = std::move(probe); }

}  // namespace testing
}  // namespace platform
