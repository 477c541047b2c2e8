#pragma once
// The 2D game platform the game stands on: display, drawing, images, sounds, polled input, clock,
// random numbers, object lists and the embedded file store. Operations keep the names the game
// calls them by. This is the only layer that touches SDL2, libpng or the operating system.
//
// Handles (Image, Sound, Channel, List) may be empty. An operation that needs the object behind a
// handle stops the program when it is empty, with "Attempt to access field or method of Null
// object" on standard output and a non-zero exit status. An empty channel given to PlaySound is
// no error: it asks for a fresh channel.
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Run-time errors

// Prints the message on standard output and ends the process with a non-zero status.
[[noreturn]] void RuntimeError(const std::string& message);
// RuntimeError("Attempt to access field or method of Null object").
[[noreturn]] void NullObjectError();

// Opens /dev/null on each standard stream (0, 1, 2) the process was started without, so that the
// first files it opens cannot take their numbers and receive its messages. The first thing main
// does, before anything opens a file.
void OpenMissingStandardStreams();

// Ends everything the platform opened, in this order: the audio device (its mixer thread has
// ended when this returns), joysticks and game controllers, the renderer and window, SDL. Every
// way out that the program takes itself passes here before any game or platform state is
// destroyed: the end of the main program, a quit request (window close, SIGINT, SIGTERM), a
// run-time error, a display that cannot open. An exit() from a library (Xlib's error handlers)
// does not; the audio device's exit hook closes the device then. Calling it again does nothing
// more.
void Shutdown();

// Dereferences a game object handle, stopping the program when it holds no object.
template <class T>
T& Deref(const std::shared_ptr<T>& p) {
  if (!p) NullObjectError();
  return *p;
}
template <class T>
T& Deref(const std::unique_ptr<T>& p) {
  if (!p) NullObjectError();
  return *p;
}

// ---------------------------------------------------------------------------------------------
// Embedded file store

// Adds a file under `name` (folder/file). Answers 1, or 0 when the name is already registered, in
// which case the first registration stays in force. The bytes are referenced, never copied.
int IncbinRegister(const std::string& name, const unsigned char* data, int size);

// A read-only view of an opened embedded file.
struct Stream {
  const unsigned char* data = nullptr;
  int size = 0;
};
// Opens "incbin::<name>" (protocol word in any case, name exact) for reading. No stream (false)
// for another protocol, an unregistered name, or `write` set.
bool OpenStream(const std::string& url, Stream& out, bool write = false);

// ---------------------------------------------------------------------------------------------
// Images and drawing

constexpr int MASKEDIMAGE = 1;
constexpr int FILTEREDIMAGE = 2;

constexpr int SOLIDBLEND = 1;
constexpr int ALPHABLEND = 3;
constexpr int LIGHTBLEND = 4;
constexpr int SHADEBLEND = 5;

struct TImage;  // defined in image.h: decoded cells, handle, flags, per-cell textures
using Image = std::shared_ptr<TImage>;

// flags -1: the automatic flags, MASKEDIMAGE | FILTEREDIMAGE.
Image LoadImage(const std::string& url, int flags = -1);
// No image when the picture has fewer than first + count cells.
Image LoadAnimImage(const std::string& url, int cellWidth, int cellHeight, int firstCell,
                    int cellCount, int flags = -1);

int ImageWidth(const Image& image);   // one cell, unscaled
int ImageHeight(const Image& image);  // one cell, unscaled
int ImageFrames(const Image& image);  // number of cells
void SetImageHandle(const Image& image, float x, float y);
// The name the image was loaded from ("incbin::gfx2/campo.png"), for traces and tests.
const std::string& ImageName(const Image& image);

// Places the image's handle point on (x, y); the current scale stretches the cell about it.
void DrawImage(const Image& image, float x, float y, int frame = 0);
void SetBlend(int blend);
void SetAlpha(float alpha);  // kept as given; drawn clamped to 0..1
void SetScale(float scaleX, float scaleY);
int GetBlend();
float GetAlpha();
void GetScale(float& scaleX, float& scaleY);

// Pixel-exact test of two cells placed as they would be drawn under the current scale (and the
// images' handles); a pixel counts when its alpha is 128 or more. Answers 1 or 0.
int ImagesCollide(const Image& image1, int x1, int y1, int frame1, const Image& image2, int x2,
                  int y2, int frame2);

// ---------------------------------------------------------------------------------------------
// Display

// Opens a display (closing any open one). depth != 0 asks for full screen: a desktop-fullscreen
// window with a width x height logical size, letterboxed. Ends the program with a message on
// standard error and a non-zero status when no display can be opened.
void Graphics(int width, int height, int depth = 0, int hertz = 60, int flags = 0);
void EndGraphics();
void Cls();
// Presents the frame, paced to 60 frames per second (sync -1), then pumps the system's events
// (keys, joysticks, a quit request, which ends the program with status 0).
void Flip(int sync = -1);
void HideMouse();

// ---------------------------------------------------------------------------------------------
// Audio

struct TSound;
struct TChannel;
using Sound = std::shared_ptr<TSound>;
using Channel = std::shared_ptr<TChannel>;

// The first audio operation of the run picks the driver: "FreeAudio" (our mixer on the default
// output) or, when no device opens, "Null" (silent; ChannelPlaying always answers 0).
// flags & 1 loops the sound.
Sound LoadSound(const std::string& url, int flags = 0);
Channel AllocChannel();
// Without a channel: plays on a fresh channel that frees itself when done; with one: replaces what
// that channel plays. Returns the channel played on.
Channel PlaySound(const Sound& sound, const Channel& channel = nullptr);
int ChannelPlaying(const Channel& channel);
void StopChannel(const Channel& channel);
std::string AudioDriverName();
const std::string& SoundName(const Sound& sound);

// ---------------------------------------------------------------------------------------------
// Input

constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_A = 65;
constexpr int KEY_Q = 81;

// Presses of `key` counted since its last KeyHit; clears the count.
int KeyHit(int key);
int KeyDown(int key);

// Looks for joysticks once, numbers them from port 0 in the order found; later calls answer the
// same count without searching again.
int JoyCount();
// Every query samples its port: a press counts when the button is down now and was up at that
// port's previous sample. JoyHit returns the presses counted since the last JoyHit of that button
// and clears them. A port without a joystick reads 0 and reports no press.
int JoyHit(int button, int port = 0);
float JoyX(int port = 0);  // exactly -1 or +1 at full deflection
float JoyY(int port = 0);

// ---------------------------------------------------------------------------------------------
// Clock and random numbers

int MilliSecs();

// Real in [min, max) (bounds swapped when max < min); Rnd(x) is [0, x).
double Rnd(double minValue = 1, double maxValue = 0);
// Integer in [min, max] inclusive (bounds swapped when max < min); Rand(x) is [1, x].
int Rand(int minValue, int maxValue = 1);
void SeedRnd(int seed);

// ---------------------------------------------------------------------------------------------
// Object lists: ordered, walked in insertion order; the element being visited may be removed
// during the walk (the iterator has already moved past it).

template <class T>
class TList {
 public:
  using Item = std::shared_ptr<T>;

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;
    iterator() = default;
    iterator(typename std::list<Item>::iterator cur, typename std::list<Item>::iterator end)
        : cur_(cur), next_(cur == end ? end : std::next(cur)), end_(end) {}
    Item& operator*() const { return *cur_; }
    iterator& operator++() {
      cur_ = next_;
      if (next_ != end_) ++next_;
      return *this;
    }
    bool operator==(const iterator& o) const { return cur_ == o.cur_; }
    bool operator!=(const iterator& o) const { return cur_ != o.cur_; }

   private:
    typename std::list<Item>::iterator cur_{}, next_{}, end_{};
  };

  iterator begin() { return iterator(items_.begin(), items_.end()); }
  iterator end() { return iterator(items_.end(), items_.end()); }
  void AddLast(Item item) { items_.push_back(std::move(item)); }
  // Removes the first element that is `item`.
  void Remove(const Item& item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (*it == item) {
        items_.erase(it);
        return;
      }
    }
  }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const Item& First() const {
    if (items_.empty()) NullObjectError();
    return items_.front();
  }
  const Item& Last() const {
    if (items_.empty()) NullObjectError();
    return items_.back();
  }

 private:
  std::list<Item> items_;
};

template <class T>
using List = std::shared_ptr<TList<T>>;

template <class T>
List<T> CreateList() {
  return std::make_shared<TList<T>>();
}
template <class T>
void ListAddLast(const List<T>& list, std::shared_ptr<T> item) {
  Deref(list).AddLast(std::move(item));
}
template <class T>
void ListRemove(const List<T>& list, const std::shared_ptr<T>& item) {
  Deref(list).Remove(item);
}
template <class T>
void ClearList(const List<T>& list) {
  Deref(list).Clear();
}
template <class T>
int CountList(const List<T>& list) {
  return Deref(list).Count();
}

}  // namespace platform
