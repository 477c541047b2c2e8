#include "game/startup/startup.h"

#include <algorithm>

#include "game/flow/Quillon.h"
#include "game/startup/catalogue.h"
#include "platform/builtin_assets.h"
#include "platform/platform.h"

namespace quillon {

using namespace platform;

void RegisterFiles() {
  const std::vector<BuiltInFile>& files = BuiltInFiles();  // sorted by name
  for (const Asset* asset : CatalogueOrder()) {
    auto it = std::lower_bound(files.begin(), files.end(), asset->file,
                               [](const BuiltInFile& f, std::string_view name) { return f.name < name; });
    // Always found: catalogue.h stops the build when a row's file is not embedded.
    IncbinRegister(it->name, it->data, it->size);
  }
}

void LoadAsset(Quillon& g, const Asset& asset) {
  const std::string url = "incbin::" + std::string(asset.file);
  switch (asset.kind) {
    case AssetKind::Image: asset.image(g) = LoadImage(url, asset.flags); break;
    case AssetKind::Strip:
      asset.image(g) = LoadAnimImage(url, asset.cellWidth, asset.cellHeight, 0, asset.cells, asset.flags);
      break;
    case AssetKind::Sound: asset.sound(g) = LoadSound(url, asset.flags); break;
  }
}

void LoadAsset(Quillon& g, std::string_view file) {
  for (const Asset& asset : kAssets)
    if (asset.file == file) return LoadAsset(g, asset);
  RuntimeError("No asset " + std::string(file));
}

namespace {

// One source file's loads, in its declaration order.
void LoadAssetsOf(Quillon& g, std::string_view source) {
  for (const Asset& asset : kAssets)
    if (SourceOf(asset) == source) LoadAsset(g, asset);
}

}  // namespace

void InitialiseVariables(Quillon& g) {
  // The platform sets itself up on first use; it needs no step of its own here. Each source file
  // loads its files first, then makes what else it holds.
  LoadAssetsOf(g, "logotitulo");
  LoadAssetsOf(g, "puntuacion");  // TempImage starts empty
  LoadAssetsOf(g, "sonido");      // the first sounds (a device opened before the decoding began)

  LoadAssetsOf(g, "estrellasM");
  EstrellasM& stars = g.estrellasM;
  stars.listaestrellas = CreateList<Testrellas>();
  stars.listaestrellas2 = CreateList<Testrellas>();
  // Drawn from the generator's initial state: the same star field on every run.
  Testrellas::crear(stars);
  Testrellas2::crear(stars);

  LoadAssetsOf(g, "twaveF");
  g.twaveF.ListaO = CreateList<LanzarOnda>();

  LoadAssetsOf(g, "introgame");
  g.introgame.canal3 = AllocChannel();

  LoadAssetsOf(g, "readyM");
  g.readyM.canal1 = AllocChannel();
  g.readyM.canal2 = AllocChannel();

  LoadAssetsOf(g, "treloj");
  g.treloj.milise = MilliSecs() + 1000;

  LoadAssetsOf(g, "testelaBola");
  g.testelaBola.pposx.assign(20, 0);
  g.testelaBola.pposy.assign(20, 0);
  g.testelaBola.ppesc.assign(20, 0.0f);

  // The direction flags, the game state and the object slots keep their member defaults.
  LoadAssetsOf(g, "");
  // The only search for joysticks in a run: those attached now are the ones the game sees.
  JoyCount();
}

void Startup(Quillon& g) {
  DecodeBuiltInPictures(BuiltInFiles());
  RegisterFiles();
  InitialiseVariables(g);
}

}  // namespace quillon
