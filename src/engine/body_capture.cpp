/*
 * Keeps a response body in memory as its chunks arrive, decoding gzip, deflate or br on the way.
 * Each chunk goes from BodyCapture::feed either straight to append or through a StreamDecoder,
 * which hands pieces of up to 64 KiB to append as its sink. A false from append travels back
 * through the decoder to the caller and means the limit cut the body. The decoder keeps its state
 * between chunks, so they must come in order, and finish follows the last one.
 */
#include "engine/body_capture.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <functional>

namespace engine {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

tolvane::Error decode_error() {
  return tolvane::fail("error decoding response body");
}

}  // namespace

// Receives decoded pieces; returning false stops the stream.
using Sink = std::function<bool(std::string_view)>;

// A streaming decoder for one coding.
class StreamDecoder {
 public:
  virtual ~StreamDecoder() = default;
  // Decodes `input`, handing each decoded piece to `sink`; false when the sink stopped it.
  virtual tolvane::Result<bool> feed(std::string_view input, const Sink& sink) = 0;
  // True once the end of the compressed stream was seen; finish uses it to tell a whole body from
  // a cut one.
  virtual bool complete() const = 0;
};

namespace {

class ZlibDecoder : public StreamDecoder {
 public:
  // gzip: window bits 15 + 16; deflate as HTTP means it: the zlib format, window bits 15.
  explicit ZlibDecoder(bool gzip) { ok_ = inflateInit2(&stream_, gzip ? 15 + 16 : 15) == Z_OK; }
  ~ZlibDecoder() override { inflateEnd(&stream_); }

  tolvane::Result<bool> feed(std::string_view input, const Sink& sink) override;
  bool complete() const override { return done_; }

 private:
  // Zero-filled, because inflateInit2 reads the allocator and input fields before it sets up the
  // rest.
  z_stream stream_{};
  bool ok_ = false;
  bool done_ = false;
};

class BrotliDecoder : public StreamDecoder {
 public:
  BrotliDecoder() : state_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
  ~BrotliDecoder() override { BrotliDecoderDestroyInstance(state_); }

  tolvane::Result<bool> feed(std::string_view input, const Sink& sink) override;
  bool complete() const override { return BrotliDecoderIsFinished(state_) != 0; }

 private:
  BrotliDecoderState* state_;
};

tolvane::Result<bool> ZlibDecoder::feed(std::string_view input, const Sink& sink) {
  if (!ok_) return decode_error();
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream_.avail_in = static_cast<uInt>(input.size());
  std::array<char, kChunk> out;
  while (!done_) {
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = out.size();
    int status = inflate(&stream_, Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible with the input and room at hand, so it
    // is not a failure.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return decode_error();
    std::size_t produced = out.size() - stream_.avail_out;
    if (!sink(std::string_view(out.data(), produced))) return false;
    if (status == Z_STREAM_END) done_ = true;
    // More to do while input is left or the output buffer was filled to the brim.
    bool progress = produced > 0 || status != Z_BUF_ERROR;
    // Output that exactly fills the buffer may leave more inside zlib, so the loop runs again even
    // with no input left. If nothing was pending, that pass gives Z_BUF_ERROR with 0 bytes and
    // ends the loop.
    if (!progress || (stream_.avail_in == 0 && stream_.avail_out > 0)) break;
  }
  return true;
}

tolvane::Result<bool> BrotliDecoder::feed(std::string_view input, const Sink& sink) {
  if (state_ == nullptr) return decode_error();
  const auto* next_in = reinterpret_cast<const uint8_t*>(input.data());
  std::size_t avail_in = input.size();
  std::array<uint8_t, kChunk> out;
  while (true) {
    uint8_t* next_out = out.data();
    std::size_t avail_out = out.size();
    auto result =
        BrotliDecoderDecompressStream(state_, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    if (result == BROTLI_DECODER_RESULT_ERROR) return decode_error();
    std::string_view produced(reinterpret_cast<const char*>(out.data()), out.size() - avail_out);
    if (!sink(produced)) return false;
    // Needing more input and having finished both end the call; the state carries over to the next
    // chunk.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) break;
  }
  return true;
}

}  // namespace

bool BodyCapture::decodes(std::string_view content_encoding) {
  return content_encoding == "gzip" || content_encoding == "deflate" || content_encoding == "br";
}

BodyCapture::BodyCapture(std::string_view content_encoding, std::size_t limit) : limit_(limit) {
  if (content_encoding == "gzip" || content_encoding == "deflate") {
    decoder_ = std::make_unique<ZlibDecoder>(content_encoding == "gzip");
  } else if (content_encoding == "br") {
    decoder_ = std::make_unique<BrotliDecoder>();
  }
}

// Defined here because the header only declares StreamDecoder, and deleting it needs the full
// type.
BodyCapture::~BodyCapture() = default;

void BodyCapture::expect(std::uint64_t declared_length) {
  // With a decoder the declared length counts compressed bytes, which says little about the
  // decoded size.
  if (!decoder_)
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(declared_length, limit_)));
}

bool BodyCapture::append(std::string_view decoded) {
  // Grow geometrically, but never past the limit: a full buffer holds exactly `limit_` bytes.
  std::size_t wanted = std::min(limit_, bytes_.size() + decoded.size());
  if (wanted > bytes_.capacity())
    bytes_.reserve(std::min(limit_, std::max(wanted, 2 * bytes_.capacity())));
  std::size_t room = limit_ - bytes_.size();
  // With a limit of 10 and 8 bytes held, a piece of 5 adds 2 and sets truncated_, while a piece of
  // 2 fits exactly and leaves it unset.
  if (decoded.size() > room) {
    bytes_.append(decoded.substr(0, room));
    truncated_ = true;
    return false;
  }
  bytes_.append(decoded);
  return true;
}

tolvane::Result<bool> BodyCapture::feed(std::string_view chunk) {
  if (truncated_) return false;
  if (!decoder_) return append(chunk);
  return decoder_->feed(chunk, [this](std::string_view decoded) { return append(decoded); });
}

tolvane::Result<void> BodyCapture::finish() {
  // A truncated capture stopped the decoder midway, so its incomplete stream is expected and not
  // an error.
  if (decoder_ && !truncated_ && !decoder_->complete()) return decode_error();
  return {};
}

}  // namespace engine
