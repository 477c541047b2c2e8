#pragma once
// The files of assets/ as the build embedded them, sorted by name. The start-up registers the ones
// the game uses in the store; nothing else should read this table.
#include <string>
#include <vector>

namespace platform {

struct BuiltInFile {
  std::string name;           // folder/file, as under assets/
  const unsigned char* data;  // read-only, part of the program
  int size;
};

const std::vector<BuiltInFile>& BuiltInFiles();

// Starts decoding the pictures among `files` on worker threads, so that their loads find them
// decoded. The build verified these bytes when it embedded them, so their checksums are not
// verified again. Loads of any other bytes decode as before. First it brings up the SDL subsystems
// the configuration uses (the audio device included), whose libraries may fork: never while a
// worker runs.
void DecodeBuiltInPictures(const std::vector<BuiltInFile>& files);

}  // namespace platform
