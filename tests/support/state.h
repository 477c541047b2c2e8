#pragma once
// The game's state as one table of named fields. Everything that looks at a run reads it: the
// sim's --print variables, a scenario test's Snapshot and the golden trace, whose lines are the
// table's lines in order. A field added here is printed, snapshotted (when it names a Snapshot
// member) and traced at once, and a trace difference can be named by field.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace quillon::testing {

// The state at the end of a frame (taken in the frame hook, after the frame was presented).
// Object fields read 0 while their object does not exist yet (start-up and intro).
struct Snapshot {
  int frame = 0;  // absolute
  int loop = 0;   // main-loop pass, 0 before the main loop
  int ms = 0;     // MilliSecs() after the Flip of this frame
  bool objects = false;
  int seleccion = 0, salir = 0, Tantos = 0, Nplayers = 0;
  int ScorePlayer1 = 0, ScorePlayer2 = 0;
  int pausarjuego = 0, abandono = 0, empezar = 0, lanzarReady = 0;
  int menuOpcion = 0, menuPausa = 0;        // Mimenu
  int nivelOpcion = 0, nivelPausa = 0;      // Minivel
  int pausarOpcion = 0, pausarPausa = 0;    // continuar
  int ReadyEstado = 0, ReadyRender = 0, CrearAviso = 0, MitiempoPausa = 0, tempor = 0, Mtime = 0;
  float escala = 0;
  float bx = 0, by = 0, sx = 0, sy = 0, incremento = 0;  // pelota
  float r1x = 0, r1y = 0, r2x = 0, r2y = 0;             // raqueta1, raqueta2
  int segundos = 0, minutos = 0, horas = 0, milise = 0;  // match clock
  int ondas = 0;                                          // live waves in ListaO
  int lanzando = 0;
};

inline std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}
inline std::string Num(int v) { return std::to_string(v); }

// One field's value in one frame: a number, a text (an image, a list), or none while the object
// that holds it does not exist.
struct Reading {
  enum Kind { Absent, Int, Real, Text };
  Kind kind = Absent;
  long long i = 0;
  double r = 0;
  std::string text;

  template <class T>
  static Reading Of(T v) {
    Reading out;
    if constexpr (std::is_floating_point_v<T>) {
      out.kind = Real;
      out.r = static_cast<double>(v);
    } else {
      out.kind = Int;
      out.i = v;
    }
    return out;
  }
  static Reading Words(std::string s) {
    Reading out;
    out.kind = Text;
    out.text = std::move(s);
    return out;
  }
  // As the trace and sim --print write it: ints in full, reals to 9 significant digits (a
  // float's round trip), "null" for none.
  std::string Str() const {
    switch (kind) {
      case Int: return std::to_string(i);
      case Real: return Num(r);
      case Text: return text;
      case Absent: break;
    }
    return "null";
  }
  double Number() const { return kind == Int ? static_cast<double>(i) : kind == Real ? r : 0; }
};

using SnapshotMember = std::variant<std::monostate, int Snapshot::*, float Snapshot::*>;

struct StateField {
  std::string name;      // how a difference names it; the --print name where `printed`
  bool printed = false;  // offered by sim --print
  std::string label;     // written before the value in the trace ("ms 16"), or none
  std::function<Reading(const Quillon&)> read;
  SnapshotMember snapshot;  // the Snapshot member it fills, if any
  // What the trace writes where that is not the value read (a list behind a count).
  std::function<std::string(const Quillon&)> traced;
};

// One line of the trace: its first word, then its fields' values in order, each after a space. A
// line is written while its first field can be read (its object exists). The last field of a line
// may be a list of several words; an empty text writes nothing, its space included.
struct StateLine {
  std::string tag;
  std::vector<StateField> fields;
};

// The first line is the frame's heading: "frame N loop K" and then its fields.
inline constexpr const char* kHeadingTag = "frame";

namespace state_detail {

inline std::string Name(const std::string& url) {
  const std::string prefix = "incbin::";
  return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

inline std::string ImageRef(const platform::Image& img) {
  return img ? Name(platform::ImageName(img)) : std::string("-");
}

template <class T>
std::string Join(const std::vector<T>& v) {
  std::string out;
  for (const T& x : v) out += (out.empty() ? "" : ",") + Reading::Of(x).Str();
  return out.empty() ? "-" : out;
}

template <class L>
std::string CountOr(const L& list, const char* none) {
  return list ? std::to_string(list->Count()) : std::string(none);
}

// A field of the game itself or of one of its structs, read as it is.
template <class R>
StateField Game(std::string name, bool printed, R read, SnapshotMember snap = {}) {
  return {std::move(name), printed, "",
          [read](const Quillon& g) { return Reading::Of(read(g)); }, snap, {}};
}

// A field of one of the six objects: absent while the object is.
template <class T, class R>
StateField Object(std::string name, bool printed, std::unique_ptr<T> Quillon::*obj, R read,
                  SnapshotMember snap = {}) {
  return {std::move(name), printed, "",
          [obj, read](const Quillon& g) {
            return (g.*obj) ? Reading::Of(read(*(g.*obj))) : Reading{};
          },
          snap, {}};
}

inline StateField Words(std::string name, std::function<std::string(const Quillon&)> text) {
  return {std::move(name), false, "",
          [text = std::move(text)](const Quillon& g) { return Reading::Words(text(g)); }, {}, {}};
}

inline StateField Labelled(std::string label, StateField f) {
  f.label = std::move(label);
  return f;
}

inline std::vector<StateLine> MakeTable() {
  namespace pt = platform::testing;
  using S = Snapshot;
  return {
      {kHeadingTag,
       {Labelled("ms", Game("ms", true, [](const Quillon&) { return platform::MilliSecs(); }, &S::ms)),
        Labelled("rnd", Game("rndstate", true, [](const Quillon&) { return pt::RandomState(); })),
        Labelled("steps", Game("rndsteps", false, [](const Quillon&) { return pt::RandomSteps(); }))}},
      {"game",
       {Game("seleccion", true, [](const Quillon& g) { return g.seleccion; }, &S::seleccion),
        Game("salir", true, [](const Quillon& g) { return g.salir; }, &S::salir),
        Game("Tantos", true, [](const Quillon& g) { return g.Tantos; }, &S::Tantos),
        Game("Nplayers", true, [](const Quillon& g) { return g.Nplayers; }, &S::Nplayers),
        Game("ScorePlayer1", true, [](const Quillon& g) { return g.ScorePlayer1; }, &S::ScorePlayer1),
        Game("ScorePlayer2", true, [](const Quillon& g) { return g.ScorePlayer2; }, &S::ScorePlayer2),
        Game("pausarjuego", true, [](const Quillon& g) { return g.pausarjuego; }, &S::pausarjuego),
        Game("abandono", true, [](const Quillon& g) { return g.abandono; }, &S::abandono),
        Game("empezar", true, [](const Quillon& g) { return g.empezar; }, &S::empezar),
        Game("lanzarReady", true, [](const Quillon& g) { return g.lanzarReady; }, &S::lanzarReady)}},
      {"intro",
       {Game("tiempokivar", false, [](const Quillon& g) { return g.introgame.tiempokivar; }),
        Game("tiempolumosine", false, [](const Quillon& g) { return g.introgame.tiempolumosine; }),
        Game("tiempocumplido", false, [](const Quillon& g) { return g.introgame.tiempocumplido; }),
        Game("tiempoentrada", false, [](const Quillon& g) { return g.introgame.tiempoentrada; }),
        Game("intensidad", false, [](const Quillon& g) { return g.introgame.intensidad; }),
        Game("gintensidad", false, [](const Quillon& g) { return g.introgame.gintensidad; }),
        Game("tiempogame", false, [](const Quillon& g) { return g.introgame.tiempogame; }),
        Game("ggintensidad", false, [](const Quillon& g) { return g.introgame.ggintensidad; }),
        Game("posx", false, [](const Quillon& g) { return g.introgame.posx; }),
        Game("posgx", false, [](const Quillon& g) { return g.introgame.posgx; })}},
      {"menus",
       {Object("Mimenu.opcion", true, &Quillon::Mimenu, [](const Tmenu& m) { return m.opcion; }, &S::menuOpcion),
        Object("Mimenu.pausa", true, &Quillon::Mimenu, [](const Tmenu& m) { return m.pausa; }, &S::menuPausa),
        Object("Minivel.opcion", true, &Quillon::Minivel, [](const Tminivel& m) { return m.opcion; }, &S::nivelOpcion),
        Object("Minivel.pausa", true, &Quillon::Minivel, [](const Tminivel& m) { return m.pausa; }, &S::nivelPausa),
        Object("continuar.opcion", true, &Quillon::continuar, [](const Tpausar& m) { return m.opcion; }, &S::pausarOpcion),
        Object("continuar.pausa", true, &Quillon::continuar, [](const Tpausar& m) { return m.pausa; }, &S::pausarPausa)}},
      {"paddles",
       {Object("raqueta1.x", true, &Quillon::raqueta1, [](const TRaqueta1& r) { return r.x; }, &S::r1x),
        Object("raqueta1.y", true, &Quillon::raqueta1, [](const TRaqueta1& r) { return r.y; }, &S::r1y),
        Object("raqueta2.x", true, &Quillon::raqueta2, [](const TRaqueta2& r) { return r.x; }, &S::r2x),
        Object("raqueta2.y", true, &Quillon::raqueta2, [](const TRaqueta2& r) { return r.y; }, &S::r2y)}},
      {"ball",
       {Object("pelota.bx", true, &Quillon::pelota, [](const Tball& b) { return b.bx; }, &S::bx),
        Object("pelota.by", true, &Quillon::pelota, [](const Tball& b) { return b.by; }, &S::by),
        Object("pelota.sx", true, &Quillon::pelota, [](const Tball& b) { return b.sx; }, &S::sx),
        Object("pelota.sy", true, &Quillon::pelota, [](const Tball& b) { return b.sy; }, &S::sy),
        Object("pelota.azarx", true, &Quillon::pelota, [](const Tball& b) { return b.azarx; }),
        Object("pelota.azary", true, &Quillon::pelota, [](const Tball& b) { return b.azary; }),
        Object("pelota.incremento", true, &Quillon::pelota, [](const Tball& b) { return b.incremento; }, &S::incremento),
        Object("pelota.ballframe", true, &Quillon::pelota, [](const Tball& b) { return b.ballframe; }),
        Object("pelota.timeframe", false, &Quillon::pelota, [](const Tball& b) { return b.timeframe; }),
        Object("pelota.dirframe", false, &Quillon::pelota, [](const Tball& b) { return b.dirframe; })}},
      {"direction",
       {Game("horizontal", true, [](const Quillon& g) { return g.mdireccion.horizontal; }),
        Game("daleangulo", true, [](const Quillon& g) { return g.mdireccion.daleangulo; }),
        Game("acambiar", true, [](const Quillon& g) { return g.mdireccion.acambiar; })}},
      {"ready",
       {Game("MitiempoPausa", false, [](const Quillon& g) { return g.readyM.MitiempoPausa; }, &S::MitiempoPausa),
        Game("escala", true, [](const Quillon& g) { return g.readyM.escala; }, &S::escala),
        Game("tempor", false, [](const Quillon& g) { return g.readyM.tempor; }, &S::tempor),
        Game("ReadyEstado", true, [](const Quillon& g) { return g.readyM.ReadyEstado; }, &S::ReadyEstado),
        Game("CrearAviso", false, [](const Quillon& g) { return g.readyM.CrearAviso; }, &S::CrearAviso),
        Game("Mtime", false, [](const Quillon& g) { return g.readyM.Mtime; }, &S::Mtime),
        Words("ImagenEfecto", [](const Quillon& g) { return ImageRef(g.readyM.ImagenEfecto); }),
        Game("ReadyRender", true, [](const Quillon& g) { return g.readyM.ReadyRender; }, &S::ReadyRender)}},
      {"clock",
       {Game("milise", false, [](const Quillon& g) { return g.treloj.milise; }, &S::milise),
        Game("horas", true, [](const Quillon& g) { return g.treloj.horas; }, &S::horas),
        Game("minutos", true, [](const Quillon& g) { return g.treloj.minutos; }, &S::minutos),
        Game("segundos", true, [](const Quillon& g) { return g.treloj.segundos; }, &S::segundos)}},
      {"trail",
       {Words("pposx", [](const Quillon& g) { return Join(g.testelaBola.pposx); }),
        Words("pposy", [](const Quillon& g) { return Join(g.testelaBola.pposy); }),
        Words("ppesc", [](const Quillon& g) { return Join(g.testelaBola.ppesc); })}},
      {"waves",
       {Game("ondatiempo", false, [](const Quillon& g) { return g.twaveF.ondatiempo; }),
        Game("ondatiempo2", false, [](const Quillon& g) { return g.twaveF.ondatiempo2; }),
        Game("lanzando", true, [](const Quillon& g) { return g.twaveF.lanzando; }, &S::lanzando),
        Game("PelotazoX", false, [](const Quillon& g) { return g.twaveF.PelotazoX; }),
        Game("PelotazoY", false, [](const Quillon& g) { return g.twaveF.PelotazoY; }),
        Game("PelotazoC", false, [](const Quillon& g) { return g.twaveF.PelotazoC; }),
        // Printed as the count of live waves, traced as each wave: [x y cell image glow].
        {"ondas", true, "",
         [](const Quillon& g) { return g.twaveF.ListaO ? Reading::Of(g.twaveF.ListaO->Count()) : Reading{}; },
         &S::ondas,
         [](const Quillon& g) {
           std::string text;
           if (!g.twaveF.ListaO) return text;
           for (const auto& o : *g.twaveF.ListaO)
             text += std::string(text.empty() ? "" : " ") + "[" + Reading::Of(o->x).Str() + " " +
                     Reading::Of(o->y).Str() + " " + std::to_string(o->frame) + " " +
                     ImageRef(o->imagen) + " " + ImageRef(o->glow) + "]";
           return text;
         }}}},
      {"stars",
       {Words("listaestrellas", [](const Quillon& g) { return CountOr(g.estrellasM.listaestrellas, "-"); }),
        Words("listaestrellas2", [](const Quillon& g) { return CountOr(g.estrellasM.listaestrellas2, "-"); })}},
  };
}

}  // namespace state_detail

inline const std::vector<StateLine>& StateTable() {
  static const std::vector<StateLine> table = state_detail::MakeTable();
  return table;
}

// The fields sim --print offers, in the table's order.
inline const std::vector<const StateField*>& Variables() {
  static const std::vector<const StateField*> vars = [] {
    std::vector<const StateField*> out;
    for (const StateLine& line : StateTable())
      for (const StateField& f : line.fields)
        if (f.printed) out.push_back(&f);
    return out;
  }();
  return vars;
}

inline Snapshot TakeSnapshot(const Quillon& g, int frame, int loop) {
  Snapshot s;
  s.frame = frame;
  s.loop = loop;
  s.objects = g.Mimenu && g.Minivel && g.continuar && g.pelota && g.raqueta1 && g.raqueta2;
  for (const StateLine& line : StateTable())
    for (const StateField& f : line.fields) {
      if (std::holds_alternative<std::monostate>(f.snapshot)) continue;
      const Reading r = f.read(g);
      if (auto* m = std::get_if<int Snapshot::*>(&f.snapshot)) s.*(*m) = static_cast<int>(r.Number());
      if (auto* m = std::get_if<float Snapshot::*>(&f.snapshot)) s.*(*m) = static_cast<float>(r.Number());
    }
  return s;
}

}  // namespace quillon::testing
