#pragma once
// The golden trace: one block of text per frame, the whole state first, then what the frame drew
// and what was heard since the last block; and a hash of a frame's pixels.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace quillon::testing {

namespace trace_detail {
namespace pt = platform::testing;
inline std::string F(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

inline std::string Name(const std::string& url) {
  const std::string prefix = "incbin::";
  return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

inline std::string ImageRef(const platform::Image& img) {
  return img ? Name(platform::ImageName(img)) : std::string("-");
}

template <class T>
std::string Ints(const std::vector<T>& v) {
  std::string out;
  for (const auto& x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out.empty() ? "-" : out;
}
inline std::string Floats(const std::vector<float>& v) {
  std::string out;
  for (float x : v) out += (out.empty() ? "" : ",") + F(x);
  return out.empty() ? "-" : out;
}

inline void TraceFrame(const Quillon& g, int frame, int loop, std::size_t& audioSeen, std::string& out) {
  out.clear();
  out += "frame " + std::to_string(frame) + " loop " + std::to_string(loop) + " ms " +
         std::to_string(platform::MilliSecs()) + " rnd " + std::to_string(pt::RandomState()) +
         " steps " + std::to_string(pt::RandomSteps()) + "\n";
  out += " game " + std::to_string(g.seleccion) + " " + std::to_string(g.salir) + " " +
         std::to_string(g.Tantos) + " " + std::to_string(g.Nplayers) + " " +
         std::to_string(g.ScorePlayer1) + " " + std::to_string(g.ScorePlayer2) + " " +
         std::to_string(g.pausarjuego) + " " + std::to_string(g.abandono) + " " +
         std::to_string(g.empezar) + " " + std::to_string(g.lanzarReady) + "\n";
  const auto& in = g.introgame;
  out += " intro " + std::to_string(in.tiempokivar) + " " + std::to_string(in.tiempolumosine) +
         " " + std::to_string(in.tiempocumplido) + " " + std::to_string(in.tiempoentrada) + " " +
         F(in.intensidad) + " " + F(in.gintensidad) + " " + std::to_string(in.tiempogame) + " " +
         F(in.ggintensidad) + " " + std::to_string(in.posx) + " " + std::to_string(in.posgx) + "\n";
  if (g.Mimenu)
    out += " menus " + std::to_string(g.Mimenu->opcion) + " " + std::to_string(g.Mimenu->pausa) +
           " " + std::to_string(g.Minivel->opcion) + " " + std::to_string(g.Minivel->pausa) + " " +
           std::to_string(g.continuar->opcion) + " " + std::to_string(g.continuar->pausa) + "\n";
  if (g.raqueta1)
    out += " paddles " + F(g.raqueta1->x) + " " + F(g.raqueta1->y) + " " + F(g.raqueta2->x) +
           " " + F(g.raqueta2->y) + "\n";
  if (g.pelota) {
    const auto& b = *g.pelota;
    out += " ball " + F(b.bx) + " " + F(b.by) + " " + F(b.sx) + " " + F(b.sy) + " " +
           F(b.azarx) + " " + F(b.azary) + " " + F(b.incremento) + " " +
           std::to_string(b.ballframe) + " " + std::to_string(b.timeframe) + " " +
           std::to_string(b.dirframe) + "\n";
  }
  const auto& d = g.mdireccion;
  out += " direction " + std::to_string(d.horizontal) + " " + std::to_string(d.daleangulo) + " " +
         std::to_string(d.acambiar) + "\n";
  const auto& r = g.readyM;
  out += " ready " + std::to_string(r.MitiempoPausa) + " " + F(r.escala) + " " +
         std::to_string(r.tempor) + " " + std::to_string(r.ReadyEstado) + " " +
         std::to_string(r.CrearAviso) + " " + std::to_string(r.Mtime) + " " +
         ImageRef(r.ImagenEfecto) + " " + std::to_string(r.ReadyRender) + "\n";
  const auto& c = g.treloj;
  out += " clock " + std::to_string(c.milise) + " " + std::to_string(c.horas) + " " +
         std::to_string(c.minutos) + " " + std::to_string(c.segundos) + "\n";
  const auto& t = g.testelaBola;
  out += " trail " + Ints(t.pposx) + " " + Ints(t.pposy) + " " + Floats(t.ppesc) + "\n";
  const auto& w = g.twaveF;
  out += " waves " + std::to_string(w.ondatiempo) + " " + std::to_string(w.ondatiempo2) + " " +
         std::to_string(w.lanzando) + " " + F(w.PelotazoX) + " " + F(w.PelotazoY) + " " +
         F(w.PelotazoC);
  if (w.ListaO)
    for (const auto& o : *w.ListaO)
      out += " [" + F(o->x) + " " + F(o->y) + " " + std::to_string(o->frame) + " " +
             ImageRef(o->imagen) + " " + ImageRef(o->glow) + "]";
  out += "\n";
  const auto& s = g.estrellasM;
  out += " stars " + std::string(s.listaestrellas ? std::to_string(s.listaestrellas->Count()) : "-") +
         " " + std::string(s.listaestrellas2 ? std::to_string(s.listaestrellas2->Count()) : "-") +
         "\n";
  for (const auto& call : pt::LastFrameDrawCalls())
    out += " draw " + Name(call.image) + " " + std::to_string(call.frame) + " " + F(call.x) + " " +
           F(call.y) + " " + F(call.handleX) + " " + F(call.handleY) + " " + F(call.scaleX) + " " +
           F(call.scaleY) + " " + std::to_string(call.blend) + " " + F(call.alpha) + "\n";
  const auto& log = pt::AudioLog();
  for (; audioSeen < log.size(); ++audioSeen) {
    const auto& e = log[audioSeen];
    out += " sound " + e.what + " " + (e.sound.empty() ? "-" : Name(e.sound)) + " " +
           std::to_string(e.channel) + " " + std::to_string(e.allocated) + " " +
           std::to_string(e.ms) + "\n";
  }
}

// 64-bit FNV-1a of a frame's pixels.
inline std::string PixelHash() {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : pt::ReadPixels()) h = (h ^ b) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace trace_detail

using trace_detail::PixelHash;
using trace_detail::TraceFrame;

}  // namespace quillon::testing
