#pragma once
// The golden trace: one block of text per frame, the whole state first (the lines of the state
// table, support/state.h), then what the frame drew and what was heard since the last block, and
// after the last frame an end line when the game ended by itself; a hash of a frame's pixels; the
// first difference of two traces, named by frame and field; and every field in which they differ.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/state.h"

namespace quillon::testing {

namespace trace_detail {
namespace pt = platform::testing;
using state_detail::Name;

template <class T>
struct Column {
  const char* name;
  std::function<std::string(const T&)> text;
};

inline std::string F(float v) { return Num(double(v)); }

// A draw line: " draw" and these, one per call of the frame.
inline const std::vector<Column<pt::DrawCall>>& DrawColumns() {
  static const std::vector<Column<pt::DrawCall>> cols = {
      {"image", [](const pt::DrawCall& c) { return Name(c.image); }},
      {"cell", [](const pt::DrawCall& c) { return std::to_string(c.frame); }},
      {"x", [](const pt::DrawCall& c) { return F(c.x); }},
      {"y", [](const pt::DrawCall& c) { return F(c.y); }},
      {"handleX", [](const pt::DrawCall& c) { return F(c.handleX); }},
      {"handleY", [](const pt::DrawCall& c) { return F(c.handleY); }},
      {"scaleX", [](const pt::DrawCall& c) { return F(c.scaleX); }},
      {"scaleY", [](const pt::DrawCall& c) { return F(c.scaleY); }},
      {"blend", [](const pt::DrawCall& c) { return std::to_string(c.blend); }},
      {"alpha", [](const pt::DrawCall& c) { return F(c.alpha); }},
  };
  return cols;
}

// A sound line: " sound" and these, one per audio event since the last frame.
inline const std::vector<Column<pt::AudioEvent>>& SoundColumns() {
  static const std::vector<Column<pt::AudioEvent>> cols = {
      {"what", [](const pt::AudioEvent& e) { return e.what; }},
      {"sound", [](const pt::AudioEvent& e) { return e.sound.empty() ? "-" : Name(e.sound); }},
      {"channel", [](const pt::AudioEvent& e) { return std::to_string(e.channel); }},
      {"allocated", [](const pt::AudioEvent& e) { return std::to_string(e.allocated); }},
      {"ms", [](const pt::AudioEvent& e) { return std::to_string(e.ms); }},
  };
  return cols;
}

template <class T>
void Row(const char* tag, const std::vector<Column<T>>& cols, const T& v, std::string& out) {
  out += " ";
  out += tag;
  for (const auto& c : cols) out += " " + c.text(v);
  out += "\n";
}

inline void TraceFrame(const Quillon& g, int frame, int loop, std::size_t& audioSeen, std::string& out) {
  out.clear();
  for (const StateLine& line : StateTable()) {
    if (line.fields.empty() || line.fields.front().read(g).kind == Reading::Absent) continue;
    if (line.tag == kHeadingTag)
      out += std::string(kHeadingTag) + " " + std::to_string(frame) + " loop " + std::to_string(loop);
    else
      out += " " + line.tag;
    for (const StateField& f : line.fields) {
      const std::string text = f.traced ? f.traced(g) : f.read(g).Str();
      if (text.empty()) continue;
      out += " ";
      if (!f.label.empty()) out += f.label + " ";
      out += text;
    }
    out += "\n";
  }
  for (const auto& call : pt::LastFrameDrawCalls()) Row("draw", DrawColumns(), call, out);
  const auto& log = pt::AudioLog();
  for (; audioSeen < log.size(); ++audioSeen) Row("sound", SoundColumns(), log[audioSeen], out);
}

// The trace's last line when MainProgram returned by itself (after its exit wait).
inline constexpr const char* kEndTag = "end";
inline std::string TraceEnd() {
  return std::string(kEndTag) + " ms " + std::to_string(platform::MilliSecs()) + "\n";
}

// 64-bit FNV-1a of a frame's pixels.
inline std::string PixelHash() {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : pt::ReadPixels()) h = (h ^ b) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

inline std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The name of each word of a line after its tag ("" for a tag the trace does not write).
inline std::vector<std::string> WordNames(const std::string& tag, std::size_t words) {
  std::vector<std::string> names;
  auto columns = [&](const auto& cols) {
    for (const auto& c : cols) names.push_back(c.name);
  };
  if (tag == "draw") columns(DrawColumns());
  if (tag == "sound") columns(SoundColumns());
  if (tag == kEndTag) names = {"ms", "ms"};
  for (const StateLine& line : StateTable()) {
    if (line.tag != tag) continue;
    if (tag == kHeadingTag) names = {"frame", "loop", "loop"};
    for (const StateField& f : line.fields) {
      if (!f.label.empty()) names.push_back(f.name);
      names.push_back(f.name);
    }
  }
  // A list at the end of a line (the live waves) spreads over the words that are left.
  while (!names.empty() && names.size() < words) names.push_back(names.back());
  return names;
}

// Where two traces first differ: the frame (as the first names it) and, for a line of the same
// kind in both, each field that differs with its two values; "" when they are the same.
inline std::string FirstTraceDifference(std::istream& first, std::istream& second) {
  std::string a, b, heading = "before the first frame";
  std::vector<std::string> sameKind;  // tags of the frame's lines so far, to count draws
  for (long lineNo = 1;; ++lineNo) {
    const bool moreA = static_cast<bool>(std::getline(first, a));
    const bool moreB = static_cast<bool>(std::getline(second, b));
    if (!moreA && !moreB) return "";
    const std::vector<std::string> wa = moreA ? SplitWords(a) : std::vector<std::string>{};
    const std::vector<std::string> wb = moreB ? SplitWords(b) : std::vector<std::string>{};
    const std::string tagA = wa.empty() ? "" : wa[0], tagB = wb.empty() ? "" : wb[0];
    if (moreA && moreB && a == b) {
      if (tagA == kHeadingTag) {
        heading = wa.size() >= 4 ? "frame " + wa[1] + " (loop " + wa[3] + ")" : a;
        sameKind.clear();
      }
      sameKind.push_back(tagA);
      continue;
    }
    std::string where = "line " + std::to_string(lineNo) + ", " + heading;
    if (tagA == kHeadingTag && tagB == kHeadingTag && wa.size() >= 2)
      where = "line " + std::to_string(lineNo) + ", frame " + wa[1];
    if (!moreA || !moreB)
      return where + ": the " + std::string(moreA ? "second" : "first") + " trace ends; the other has '" +
             (moreA ? a : b) + "'";
    if (tagA != tagB)
      return where + ": a '" + tagA + "' line in the first, a '" + tagB + "' line in the second";
    long nth = 1;
    for (const auto& t : sameKind) nth += t == tagA;
    std::string out = where;
    if (tagA != kHeadingTag) out += ", " + tagA;
    if (tagA == "draw" || tagA == "sound") out += " " + std::to_string(nth);
    out += ":";
    const std::vector<std::string> names = WordNames(tagA, std::max(wa.size(), wb.size()) - 1);
    std::string last;
    for (std::size_t i = 1; i < std::max(wa.size(), wb.size()); ++i) {
      const std::string va = i < wa.size() ? wa[i] : "(none)", vb = i < wb.size() ? wb[i] : "(none)";
      if (va == vb) continue;
      const std::string name = i - 1 < names.size() ? names[i - 1] : "word " + std::to_string(i);
      if (name == last) continue;  // a label and its value, or one more word of a list
      last = name;
      out += " " + name + " " + va + " -> " + vb + ";";
    }
    out.pop_back();
    return out;
  }
}

// A field that differs between two traces: where it first does and in how many frames.
struct FieldDifference {
  std::string field;  // "ball: pelota.bx", "draw gfx2/ball.png: x", "sound play: number of lines", "ms"
  long firstFrame = 0, firstLoop = 0;
  long frames = 0;
};

// Frames that one trace has and the other does not.
struct FrameSpan {
  long first = 0, last = 0, count = 0;
};

struct TraceDifferences {
  std::vector<FieldDifference> fields;  // as they first differ: by frame, then by line
  FrameSpan onlyFirst, onlySecond;
  bool Any() const { return !fields.empty() || onlyFirst.count || onlySecond.count; }
};

// One frame's lines, heading first; the lines before the first heading make frame 0.
struct FrameBlock {
  long frame = 0, loop = 0;
  std::vector<std::string> lines;
};

class FrameReader {
 public:
  explicit FrameReader(std::istream& in) : in_(in) { more_ = static_cast<bool>(std::getline(in_, next_)); }
  bool Next(FrameBlock& block) {
    if (!more_) return false;
    block = {};
    do {
      block.lines.push_back(std::move(next_));
      more_ = static_cast<bool>(std::getline(in_, next_));
    } while (more_ && !IsHeading(next_));
    const std::vector<std::string> w = SplitWords(block.lines.front());
    if (IsHeading(block.lines.front()) && w.size() >= 2) {
      block.frame = std::strtol(w[1].c_str(), nullptr, 10);
      if (w.size() >= 4) block.loop = std::strtol(w[3].c_str(), nullptr, 10);
    }
    return true;
  }

 private:
  static bool IsHeading(const std::string& line) { return line.rfind(std::string(kHeadingTag) + " ", 0) == 0; }
  std::istream& in_;
  std::string next_;
  bool more_ = false;
};

// A frame's lines by kind: the state lines by tag, the draws by image and the sounds by what
// happened, so that one draw or sound more or less does not shift every other one.
inline std::vector<std::pair<std::string, std::vector<const std::string*>>> LinesByKind(const FrameBlock& b) {
  std::vector<std::pair<std::string, std::vector<const std::string*>>> kinds;
  for (const std::string& line : b.lines) {
    std::istringstream in(line);
    std::string tag, second;
    in >> tag >> second;
    const std::string kind = tag == "draw" || tag == "sound" ? tag + " " + second : tag;
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
    if (it == kinds.end()) it = kinds.insert(kinds.end(), {kind, {}});
    it->second.push_back(&line);
  }
  return kinds;
}

// The fields of one frame that differ, in the order of the frame's lines.
inline std::vector<std::string> DifferingFields(const FrameBlock& a, const FrameBlock& b) {
  std::vector<std::string> out;
  if (a.lines == b.lines) return out;
  auto add = [&](const std::string& name) {
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  };
  const auto kindsA = LinesByKind(a), kindsB = LinesByKind(b);
  auto kinds = kindsA;
  for (const auto& k : kindsB)
    if (std::none_of(kinds.begin(), kinds.end(), [&](const auto& o) { return o.first == k.first; }))
      kinds.push_back(k);
  auto linesOf = [](const auto& byKind, const std::string& kind) {
    for (const auto& k : byKind)
      if (k.first == kind) return k.second;
    return std::vector<const std::string*>{};
  };
  for (const auto& k : kinds) {
    const std::string& kind = k.first;
    const auto la = linesOf(kindsA, kind), lb = linesOf(kindsB, kind);
    const std::string prefix = kind == kHeadingTag ? "" : kind + ": ";
    if (la.size() != lb.size()) {
      add(prefix + "number of lines");
      continue;
    }
    for (std::size_t n = 0; n < la.size(); ++n) {
      if (*la[n] == *lb[n]) continue;
      const std::vector<std::string> wa = SplitWords(*la[n]), wb = SplitWords(*lb[n]);
      const std::size_t words = std::max(wa.size(), wb.size());
      const std::vector<std::string> names = WordNames(wa.empty() ? "" : wa[0], words - 1);
      for (std::size_t i = 1; i < words; ++i) {
        if (i < wa.size() && i < wb.size() && wa[i] == wb[i]) continue;
        add(prefix + (i - 1 < names.size() ? names[i - 1] : "word " + std::to_string(i)));
      }
    }
  }
  return out;
}

// Every field in which two traces differ, frame by frame (frames matched by number, both traces
// in frame order), and the frames only one of them has. Reads each trace once, a frame at a time.
inline TraceDifferences CompareTraces(std::istream& first, std::istream& second) {
  TraceDifferences d;
  std::map<std::string, std::size_t> index;
  auto only = [](FrameSpan& s, long frame) {
    if (!s.count++) s.first = frame;
    s.last = frame;
  };
  FrameReader ra(first), rb(second);
  FrameBlock a, b;
  bool moreA = ra.Next(a), moreB = rb.Next(b);
  while (moreA || moreB) {
    if (moreA && moreB && a.frame == b.frame) {
      for (const std::string& name : DifferingFields(a, b)) {
        auto [it, added] = index.emplace(name, d.fields.size());
        if (added) d.fields.push_back({name, a.frame, a.loop, 0});
        ++d.fields[it->second].frames;
      }
      moreA = ra.Next(a);
      moreB = rb.Next(b);
    } else if (moreA && (!moreB || a.frame < b.frame)) {
      only(d.onlyFirst, a.frame);
      moreA = ra.Next(a);
    } else {
      only(d.onlySecond, b.frame);
      moreB = rb.Next(b);
    }
  }
  return d;
}

// One line per field (at most `maxFields` of them, then how many more) and one per trace that
// has frames the other does not.
inline std::vector<std::string> DifferenceSummary(const TraceDifferences& d, std::size_t maxFields = 20) {
  auto frames = [](long n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); };
  std::vector<std::string> out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < d.fields.size() && i < maxFields; ++i)
    width = std::max(width, d.fields[i].field.size());
  for (std::size_t i = 0; i < d.fields.size() && i < maxFields; ++i) {
    const FieldDifference& f = d.fields[i];
    out.push_back(f.field + std::string(width - f.field.size(), ' ') + "  from frame " +
                  std::to_string(f.firstFrame) + " (loop " + std::to_string(f.firstLoop) + "), in " +
                  frames(f.frames));
  }
  if (d.fields.size() > maxFields) {
    const std::size_t more = d.fields.size() - maxFields;
    out.push_back("and " + std::to_string(more) + (more == 1 ? " more field" : " more fields"));
  }
  auto span = [&](const FrameSpan& s, const char* which) {
    if (!s.count) return;
    out.push_back(frames(s.count) + " only in the " + which + " trace: " +
                  (s.count == 1 ? std::to_string(s.first)
                                : std::to_string(s.first) + " to " + std::to_string(s.last)));
  };
  span(d.onlyFirst, "first");
  span(d.onlySecond, "second");
  return out;
}

}  // namespace trace_detail

using trace_detail::CompareTraces;
using trace_detail::DifferenceSummary;
using trace_detail::FieldDifference;
using trace_detail::FirstTraceDifference;
using trace_detail::FrameSpan;
using trace_detail::TraceDifferences;
using trace_detail::TraceEnd;
using trace_detail::PixelHash;
using trace_detail::TraceFrame;

}  // namespace quillon::testing
