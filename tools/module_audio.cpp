#include "module_audio.h"

#include <vorbis/vorbisenc.h>
#include <xmp.h>

#include <memory>

#include "platform/cp437.h"

namespace tl2::kit {
namespace {

// Any fixed number: a stream of its own file needs no number unique among others.
constexpr int kStreamSerial = 0x544C3221;
// About 110 kbit/s for a stereo module: well above what 8-bit samples hold.
constexpr float kVorbisQuality = 0.3f;
constexpr int kChannels = 2;
constexpr float kSampleScale = 1.0f / 32768.0f;
// A pass of the magazine's longest module takes a few minutes; this stops a module that never
// comes round again.
constexpr int kFrameLimit = 200'000;

class VorbisStream {
 public:
  VorbisStream(std::string& out, const std::string& title) : out_(out) {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    ready_ = vorbis_encode_init_vbr(&info_, kChannels, kAudioRate, kVorbisQuality) == 0;
    if (!ready_) return;
    vorbis_comment_add_tag(&comment_, "TITLE", title.c_str());
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kStreamSerial);
    ogg_packet header{}, comments{}, codebooks{};
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }
  ~VorbisStream() {
    if (ready_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool Ready() const { return ready_; }

  // Interleaved 16-bit stereo frames.
  void Write(const int16_t* samples, int frames) {
    float** buffer = vorbis_analysis_buffer(&dsp_, frames);
    for (int i = 0; i < frames; ++i) {
      buffer[0][i] = static_cast<float>(samples[2 * i]) * kSampleScale;
      buffer[1][i] = static_cast<float>(samples[2 * i + 1]) * kSampleScale;
    }
    vorbis_analysis_wrote(&dsp_, frames);
    Drain();
  }

  void Finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
  }

 private:
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
  }

  void Append(const ogg_page& page) {
    out_.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out_.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  }

  std::string& out_;
  bool ready_ = false;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
};

struct ContextCloser {
  void operator()(xmp_context context) const { xmp_free_context(context); }
};
using ContextPtr = std::unique_ptr<std::remove_pointer_t<xmp_context>, ContextCloser>;

bool Encode(xmp_context context, ModuleAudio& audio, std::string& error) {
  VorbisStream stream(audio.ogg, audio.title);
  if (!stream.Ready()) {
    error = "the Vorbis encoder refused its settings";
    return false;
  }
  xmp_frame_info frame{};
  for (int i = 0; i < kFrameLimit && xmp_play_frame(context) == 0; ++i) {
    xmp_get_frame_info(context, &frame);
    if (frame.loop_count > 0) break;
    audio.seconds = frame.total_time / 1000.0;
    const int frames = frame.buffer_size / static_cast<int>(kChannels * sizeof(int16_t));
    stream.Write(static_cast<const int16_t*>(frame.buffer), frames);
    audio.frames += frames;
  }
  stream.Finish();
  return true;
}

}  // namespace

bool RenderModuleAudio(const std::vector<uint8_t>& mod, ModuleAudio& audio, std::string& error) {
  audio = {};
  const ContextPtr context(xmp_create_context());
  if (!context) {
    error = "the module player could not start";
    return false;
  }
  if (xmp_load_module_from_memory(context.get(), mod.data(), static_cast<long>(mod.size())) != 0) {
    error = "not a module the player can load";
    return false;
  }
  xmp_module_info info{};
  xmp_get_module_info(context.get(), &info);
  if (info.mod != nullptr) audio.title = pc::Utf8FromCp437(info.mod->name);
  bool encoded = false;
  if (xmp_start_player(context.get(), kAudioRate, 0) != 0) {
    error = "the module player refused the module";
  } else {
    encoded = Encode(context.get(), audio, error);
    xmp_end_player(context.get());
  }
  xmp_release_module(context.get());
  return encoded;
}

}  // namespace tl2::kit
