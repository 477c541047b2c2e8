// Synthesises the game's eight recordings and writes them as 16-bit PCM WAV files.
#include <string>

#include "common.h"
#include "sounds_recipes.h"

namespace assetgen {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// A RIFF "LIST" of type "INFO" with the recording's name and the generator as its software.
WavChunk InfoList(const std::string& name) {
  WavChunk chunk{"LIST", {}};
  PutText(chunk.body, "INFO");
  for (const auto& [id, text] :
       {std::pair<std::string, std::string>{"INAM", name}, {"ISFT", "Quillon asset generator"}}) {
    const std::uint32_t size = static_cast<std::uint32_t>(text.size() + 1);
    PutText(chunk.body, id);
    Put32(chunk.body, size);
    PutText(chunk.body, text);
    chunk.body.push_back(0);
    if (size % 2 != 0) chunk.body.push_back(0);
  }
  return chunk;
}

// A sampler chunk with one forward loop over the whole recording.
WavChunk WholeLoop(int rate, int frames) {
  WavChunk chunk{"smpl", {}};
  Put32(chunk.body, 0);                                              // manufacturer
  Put32(chunk.body, 0);                                              // product
  Put32(chunk.body, static_cast<std::uint32_t>(1000000000 / rate));  // sample period, ns
  Put32(chunk.body, 60);                                             // unity note
  Put32(chunk.body, 0);                                              // pitch fraction
  Put32(chunk.body, 0);                                              // SMPTE format
  Put32(chunk.body, 0);                                              // SMPTE offset
  Put32(chunk.body, 1);                                              // loops
  Put32(chunk.body, 0);                                              // sampler data
  Put32(chunk.body, 0);                                              // cue point
  Put32(chunk.body, 0);                                              // forward
  Put32(chunk.body, 0);                                              // first frame
  Put32(chunk.body, static_cast<std::uint32_t>(frames - 1));         // last frame
  Put32(chunk.body, 0);                                              // fraction
  Put32(chunk.body, 0);                                              // play count: endless
  return chunk;
}

void Write(const std::string& path, const sounds::Recording& rec,
           const std::vector<WavChunk>& extra = {}) {
  WriteWav(path, static_cast<int>(rec.channels.size()), rec.rate, dsp::ToPcm(rec.channels), extra);
}

}  // namespace

void MakeSounds(const std::string& outDir) {
  const sounds::Recording hit = sounds::PaddleHit();
  const WavChunk hitInfo = InfoList("Paddle hit: deep booming impact");
  Write(outDir + "/sfx2/ping.wav", hit, {hitInfo});
  Write(outDir + "/sfx2/pong.wav", hit, {hitInfo});
  Write(outDir + "/sfx/menu.wav", sounds::MenuBell());
  const sounds::Recording goal = sounds::GoalWhoop();
  Write(outDir + "/sfx2/gol.wav", goal,
        {WholeLoop(goal.rate, static_cast<int>(goal.channels[0].size()))});
  Write(outDir + "/sfx/enter.wav", sounds::ConfirmBlip());
  Write(outDir + "/sfx2/rebote.wav", sounds::WallKnock());
  Write(outDir + "/sfx2/neon.wav", sounds::NeonHum(),
        {InfoList("Intro: the neon tube buzzing and crackling as it switches on")});
  Write(outDir + "/sfx2/bonus3.wav", sounds::ReadyBeep(),
        {InfoList("READY / START beep: a deep electronic A")});
}

}  // namespace assetgen
