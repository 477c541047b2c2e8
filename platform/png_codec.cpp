// PNG decoding from memory and encoding to memory, over libpng.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "platform/internal.h"

namespace platform::detail {
namespace {

// Once the last row is inflated, libpng goes on inflating what follows it in the image data,
// looking for the stream's end, and only then finds that it runs on: a few megabytes of file can
// hold gigabytes past a one-pixel picture's row. In a whole stream only its end follows the rows
// (the last block's end code, perhaps an empty block, the Adler-32) with the chunk boundaries
// between them: a few dozen bytes. Past the rows no more than this is read; more is image data
// that runs on past them, which is damage.
constexpr std::size_t kStreamEndBytes = 1024;
// libpng reads the image data this much at a time (8 KiB unless told), and after the last row it
// inflates all it holds: with this and kStreamEndBytes, at most about 2 MiB are inflated past the
// rows. Reads this small cost the real pictures nothing measurable.
constexpr std::size_t kImageDataRead = 1024;

struct Reader {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
  std::size_t end;             // what may be read: the file, or its stream's end once the rows are out
  std::uint64_t rowsLeft = 0;  // rows libpng has yet to inflate
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->end - r->pos) png_error(png, "read past end");
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
}

// A row transform that changes nothing: it is the one call libpng makes between inflating the
// last row and looking for the stream's end.
void CountRow(png_structp png, png_row_infop, png_bytep) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->rowsLeft > 0 && --r->rowsLeft == 0) r->end = std::min(r->size, r->pos + kStreamEndBytes);
}

// libpng reports damage by longjmp; the warnings go nowhere: a bad file is simply not loaded.
void IgnoreWarning(png_structp, png_const_charp) {}
void FailOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything the decoder allocates lives here, reached through a pointer that does not change
// between setjmp and a longjmp.
struct DecodeJob {
  Reader reader{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  Picture picture;
  ~DecodeJob() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Limits that make damage cheap to refuse. The reader uses no ancillary data but transparency,
// so a chunk other than the image data never needs more than a little memory; libpng only warns
// about an oversized chunk unless its "benign" errors are errors, and a warning would let a
// 60-byte file that claims a gigabyte of text have its gigabyte.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 64;
constexpr png_uint_32 kMaxSide = 1u << 15;
// A small file can be a valid picture of gigapixels. The game's largest is 640 x 480; 1024 x 1024
// (4 MiB decoded) is over three times that, and the slowest such picture to decode (16-bit RGBA
// noise, interlaced, every row Paeth-filtered) takes about 100 ms of one core.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 20;
// Text, colour profiles and suggested palettes are never used, but libpng would inflate and keep
// every one it meets: a few kilobytes of them can inflate to tens of megabytes. They are skipped
// unread, as chunks it does not know are.
constexpr png_byte kSkippedChunks[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                       'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0};

// The rows of the image data as the header lays them out, each a filter byte and its samples:
// every row, or for an interlaced picture the rows of each of the seven passes that holds a pixel.
struct RowLayout {
  std::uint64_t rows = 0, bytes = 0;  // bytes saturate: a header may claim more than a uint64
};
RowLayout LayOutRows(std::uint64_t width, std::uint64_t height, unsigned bitsPerPixel, bool interlaced) {
  RowLayout layout;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const std::uint64_t columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
    const std::uint64_t rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
    if (columns == 0 || rows == 0) continue;
    const std::uint64_t rowBytes = 1 + (columns * bitsPerPixel + 7) / 8;
    layout.rows += rows;
    layout.bytes = rows > (UINT64_MAX - layout.bytes) / rowBytes ? UINT64_MAX : layout.bytes + rows * rowBytes;
  }
  return layout;
}

bool Decode(DecodeJob* job, bool verifyChecksums) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_infop info = job->info;
  png_set_read_fn(png, &job->reader, ReadFromMemory);
  png_set_benign_errors(png, 0);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxAncillaryChunks);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, sizeof kSkippedChunks / 5);
  png_set_compression_buffer_size(png, kImageDataRead);
  if (!verifyChecksums) {
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  }
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (width == 0 || height == 0) return false;
  if (std::uint64_t{width} * height > kMaxPixels) return false;
  // Deflate cannot expand more than about 1032 to 1, and a decoded pixel is at most 32 times the
  // smallest stored one: a header claiming more than that is damage, not a picture.
  const std::uint64_t decodedBytes = std::uint64_t{width} * height * 4;
  if (decodedBytes > std::uint64_t{job->reader.size} * 1032 * 32 + (1u << 20)) return false;

  job->reader.rowsLeft = LayOutRows(width, height, 0, interlace != PNG_INTERLACE_NONE).rows;
  png_set_read_user_transform_fn(png, CountRow);

  bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
    hasAlpha = true;
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (!hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  // All seven passes of an interlaced file are combined by png_read_image.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) return false;

  Picture& pic = job->picture;
  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  pic.hasAlpha = hasAlpha;
  pic.pixels.resize(static_cast<std::size_t>(decodedBytes));
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = pic.pixels.data() + std::size_t{y} * width * 4;
  png_read_image(png, job->rows.data());
  job->reader.end = job->reader.size;  // the chunks after the image data: read, not inflated
  png_read_end(png, nullptr);
  return true;
}

struct Writer {
  std::vector<unsigned char>* out;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  w->out->insert(w->out->end(), data, data + length);
}
void NoFlush(png_structp) {}

struct EncodeJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Writer writer{};
  std::vector<png_bytep> rows;
  ~EncodeJob() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

bool Encode(EncodeJob* job, int width, int height, const std::uint8_t* rgba) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_set_write_fn(job->png, &job->writer, WriteToMemory, NoFlush);
  png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  job->rows.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    job->rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  }
  png_set_rows(job->png, job->info, job->rows.data());
  png_write_png(job->png, job->info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const unsigned char* data, int size, Picture& out, bool verifyChecksums) {
  out = Picture{};
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  // Out of memory anywhere here is a picture that did not decode: this runs on the decoding
  // workers too, where an exception that got out would end the program.
  try {
    auto job = std::make_unique<DecodeJob>();
    job->reader = Reader{data, static_cast<std::size_t>(size), 0, static_cast<std::size_t>(size)};
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailOnError, IgnoreWarning);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    if (!job->info) return false;
    if (!Decode(job.get(), verifyChecksums)) return false;
    out = std::move(job->picture);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool PngChecksumsHold(const unsigned char* data, std::size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
           std::uint32_t{data[at + 2]} << 8 | std::uint32_t{data[at + 3]};
  };
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<unsigned char> sink(1u << 16);
  int zstatus = Z_OK;
  bool first = true, ended = false;
  // The stream inflates to exactly the header's rows; one byte more is damage, so no more is
  // inflated (a few megabytes of file could otherwise take seconds, inflating gigabytes).
  std::uint64_t rowBytes = 0;
  std::size_t pos = 8;
  while (!ended && size - pos >= 12) {
    const std::uint32_t length = be32(pos);
    if (length > size - pos - 12) break;
    const unsigned char* type = data + pos + 4;
    const uLong crc = crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(length) + 4);
    if (crc != be32(pos + 8 + length)) break;
    if (first != (std::memcmp(type, "IHDR", 4) == 0)) break;
    if (first) {
      static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type; 0: none
      if (length != 13) break;
      const unsigned char* header = type + 4;
      const unsigned colorType = header[9], interlace = header[12];
      if (colorType > 6 || kChannels[colorType] == 0 || interlace > 1) break;
      rowBytes = LayOutRows(be32(pos + 8), be32(pos + 12), kChannels[colorType] * header[8], interlace == 1).bytes;
    }
    first = false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (zstatus == Z_STREAM_END) break;  // image data past the end of its stream
      z.next_in = const_cast<Bytef*>(type + 4);
      z.avail_in = length;
      while (zstatus == Z_OK && (z.avail_in > 0 || z.avail_out == 0) && z.total_out <= rowBytes) {
        z.next_out = sink.data();
        z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sink.size() - 1, rowBytes - z.total_out) + 1);
        zstatus = inflate(&z, Z_NO_FLUSH);
        if (zstatus == Z_BUF_ERROR) zstatus = Z_OK;  // needs the next chunk's bytes
      }
      if (zstatus != Z_OK && zstatus != Z_STREAM_END) break;
      if (zstatus == Z_STREAM_END && z.avail_in > 0) break;
      if (z.total_out > rowBytes) break;
    }
    ended = std::memcmp(type, "IEND", 4) == 0;
    pos += 12 + length;
  }
  const bool whole = ended && pos == size && zstatus == Z_STREAM_END && z.total_out == rowBytes;
  inflateEnd(&z);
  return whole;
}

bool EncodePng(int width, int height, const std::uint8_t* rgba, std::vector<unsigned char>& out) {
  out.clear();
  if (width <= 0 || height <= 0 || !rgba) return false;
  auto job = std::make_unique<EncodeJob>();
  job->writer.out = &out;
  job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailOnError, IgnoreWarning);
  if (!job->png) return false;
  job->info = png_create_info_struct(job->png);
  if (!job->info) return false;
  return Encode(job.get(), width, height, rgba);
}

}  // namespace platform::detail
