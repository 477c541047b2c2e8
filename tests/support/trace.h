#pragma once
// The golden trace: one block of text per frame, the whole state first (the lines of the state
// table, support/state.h), then what the frame drew and what was heard since the last block; a
// hash of a frame's pixels; and the first difference of two traces, named by frame and field.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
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

}  // namespace trace_detail

using trace_detail::FirstTraceDifference;
using trace_detail::PixelHash;
using trace_detail::TraceFrame;

}  // namespace quillon::testing
