#include "platform/VideoFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

#include "core/NVReport.h"
#include "platform/Audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace nvplatform {

namespace {

// The libraries' own complaints about a damaged file go to the report log, not to stderr.
void LogToReport(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    NVReport::warning("video: %s%s", line, *line && line[std::strlen(line) - 1] == '\n' ? "" : "\n");
}

struct Decoder {
    AVCodecContext* ctx = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1000};
    int64_t startTs = AV_NOPTS_VALUE;
    ~Decoder() { avcodec_free_context(&ctx); }
};

bool OpenDecoder(AVFormatContext* fmt, AVMediaType type, int64_t maxPixels, Decoder* d) {
    const AVCodec* codec = nullptr;
    const int s = av_find_best_stream(fmt, type, -1, -1, &codec, 0);
    if (s < 0 || !codec) return false;
    d->ctx = avcodec_alloc_context3(codec);
    if (!d->ctx) return false;
    if (avcodec_parameters_to_context(d->ctx, fmt->streams[s]->codecpar) < 0) return false;
    d->ctx->thread_count = 1;
    // A header may claim any picture size; the decoder allocates none larger than this.
    if (type == AVMEDIA_TYPE_VIDEO) d->ctx->max_pixels = maxPixels;
    if (avcodec_open2(d->ctx, codec, nullptr) < 0) {
        avcodec_free_context(&d->ctx);
        return false;
    }
    d->stream = s;
    d->timeBase = fmt->streams[s]->time_base;
    d->startTs = fmt->streams[s]->start_time;
    return true;
}

} // namespace

struct VideoFile::State {
    AVFormatContext* fmt = nullptr;
    Decoder video, audio;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The sound frame being resampled piece by piece, and how many of its samples are done.
    AVFrame* soundFrame = nullptr;
    int soundDone = 0;
    bool soundWaiting = false;  // the sound decoder may still hold frames of the last packet
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int resampledRate = 0, resampledFormat = -1, resampledChannels = 0;
    int width = 0, height = 0;
    AVPixelFormat outFormat = AV_PIX_FMT_RGB555LE;
    double frameMs = 40.0;
    int64_t picturesDecoded = 0, lastMs = -1;
    bool draining = false, ended = false;
    struct Picture {
        std::vector<uint16_t> pixels;
        int64_t ms = 0;
    };
    std::deque<Picture> pictures;
    std::vector<int16_t> sound;

    ~State() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        avformat_close_input(&fmt);
    }

    void takeVideoFrame() {
        if (frame->width <= 0 || frame->height <= 0 || frame->format < 0) return;
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      width, height, outFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            NVReport::warning("video: a %dx%d picture cannot be scaled; it is dropped\n", frame->width, frame->height);
            return;
        }
        Picture p;
        p.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(p.pixels.data()), nullptr, nullptr, nullptr};
        int dstStride[4] = {width * 2, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        // Its time on the file's clock; pictures without one follow the last at the frame rate.
        int64_t ts = frame->best_effort_timestamp;
        int64_t ms = -1;
        if (ts != AV_NOPTS_VALUE) {
            if (video.startTs != AV_NOPTS_VALUE) ts -= video.startTs;
            ms = av_rescale_q(ts, video.timeBase, AVRational{1, 1000});
        }
        if (ms < 0 || ms < lastMs) ms = lastMs < 0 ? 0 : lastMs + static_cast<int64_t>(frameMs);
        lastMs = ms;
        p.ms = ms;
        ++picturesDecoded;
        pictures.push_back(std::move(p));
    }

    static constexpr int kLowestSoundRate = 1000;
    static constexpr int kHighestSoundRate = 384000;
    bool rateReported = false;

    // Takes the decoded sound frame in `frame` for resampling; false when it is dropped.
    bool takeAudioFrame() {
        const int channels = frame->ch_layout.nb_channels;
        if (frame->nb_samples <= 0 || channels <= 0 || frame->sample_rate <= 0) return false;
        // A damaged header can claim any rate; the resampler's set-up grows with it (a rate of
        // half a billion took it most of a minute), so only rates of real sound are converted.
        if (frame->sample_rate < kLowestSoundRate || frame->sample_rate > kHighestSoundRate || channels > 8) {
            if (!rateReported)
                NVReport::warning("video: sound of %d channels at %d Hz is dropped\n", channels, frame->sample_rate);
            rateReported = true;
            return false;
        }
        if (!resampler || resampledRate != frame->sample_rate || resampledFormat != frame->format ||
            resampledChannels != channels) {
            swr_free(&resampler);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, Audio::kOutputRate, &frame->ch_layout,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(resampler) < 0) {
                swr_free(&resampler);
                NVReport::warning("video: sound of %d channels at %d Hz cannot be converted; it is dropped\n",
                                  channels, frame->sample_rate);
                return false;
            }
            resampledRate = frame->sample_rate;
            resampledFormat = frame->format;
            resampledChannels = channels;
        }
        if (!soundFrame && !(soundFrame = av_frame_alloc())) return false;
        av_frame_unref(soundFrame);
        av_frame_move_ref(soundFrame, frame);
        soundDone = 0;
        return true;
    }

    bool soundFramePending() const { return soundFrame && soundDone < soundFrame->nb_samples; }

    // Resamples the next piece of the pending sound frame: as many of its samples as make at
    // most kMaxSoundFramesPerStep output frames (a packet of slow sound grows 44-fold or more).
    void resamplePiece() {
        const int left = soundFrame->nb_samples - soundDone;
        const int64_t fit = std::max<int64_t>(
            1, int64_t(kMaxSoundFramesPerStep - 64) * soundFrame->sample_rate / Audio::kOutputRate);
        const int n = static_cast<int>(std::min<int64_t>(left, fit));
        const auto sampleFormat = static_cast<AVSampleFormat>(soundFrame->format);
        const int bytes = av_get_bytes_per_sample(sampleFormat);
        const bool planar = av_sample_fmt_is_planar(sampleFormat) != 0;
        const int channels = soundFrame->ch_layout.nb_channels;
        const int planes = planar ? channels : 1;
        const size_t skip = static_cast<size_t>(soundDone) * static_cast<size_t>(bytes) * (planar ? 1u : size_t(channels));
        const uint8_t* in[8] = {};
        for (int p = 0; p < planes && p < 8; ++p) in[p] = soundFrame->extended_data[p] + skip;
        soundDone += n;
        const int room = swr_get_out_samples(resampler, n);
        if (room <= 0) return;
        const size_t at = sound.size();
        sound.resize(at + static_cast<size_t>(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
        const int got = swr_convert(resampler, &out, room, in, n);
        sound.resize(at + static_cast<size_t>(got > 0 ? got : 0) * 2);
    }

    // One piece of sound: of the pending frame, else of the next frame the decoder gives.
    void pumpSound() {
        for (;;) {
            if (soundFramePending()) {
                resamplePiece();
                return;
            }
            if (!soundWaiting) return;
            if (!audio.ctx || avcodec_receive_frame(audio.ctx, frame) != 0) {
                soundWaiting = false;
                return;
            }
            const bool taken = takeAudioFrame();
            if (!taken) av_frame_unref(frame);
        }
    }

    void receiveVideo() {
        if (!video.ctx) return;
        while (avcodec_receive_frame(video.ctx, frame) == 0) {
            takeVideoFrame();
            av_frame_unref(frame);
        }
    }
};

VideoFile::VideoFile(std::unique_ptr<State> s) : s_(std::move(s)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::open(const std::string& path, int width, int height, PixelFormat format,
                                           int64_t maxSourcePixels, std::string* why) {
    static const bool logged = [] {
        av_log_set_callback(LogToReport);
        return true;
    }();
    (void)logged;
    auto fail = [&](const std::string& reason) -> std::unique_ptr<VideoFile> {
        if (why) *why = reason;
        return nullptr;
    };
    if (width < 1 || height < 1 || width > 4096 || height > 4096) return fail("picture size out of range");
    // A header may claim a block of any size (a tag of 2 GB in a file of 8 KB, zeroed in full
    // before it is read); the libraries allocate none larger than a decoded picture needs.
    const int64_t pictureBytes = std::max<int64_t>(maxSourcePixels, 1) * 16;
    av_max_alloc(static_cast<size_t>(std::clamp<int64_t>(pictureBytes, kMaxLibraryBlock, INT32_MAX)));
    auto s = std::make_unique<State>();
    s->width = width;
    s->height = height;
    s->outFormat = format == PixelFormat::RGB565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
    // Only the AVI container from a plain file: a file that claims to be a playlist or any other
    // format must not make the player open further files or addresses.
    const AVInputFormat* avi = av_find_input_format("avi");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&s->fmt, path.c_str(), avi, &options);
    av_dict_free(&options);
    if (opened < 0) {
        char text[128];
        av_strerror(opened, text, sizeof text);
        return fail(text);
    }
    if (avformat_find_stream_info(s->fmt, nullptr) < 0) return fail("no stream information");
    const bool video = OpenDecoder(s->fmt, AVMEDIA_TYPE_VIDEO, std::max<int64_t>(maxSourcePixels, 1), &s->video);
    const bool audio = OpenDecoder(s->fmt, AVMEDIA_TYPE_AUDIO, 0, &s->audio);
    if (!video && !audio) return fail("no picture or sound that can be decoded");
    if (video) {
        AVRational rate = s->fmt->streams[s->video.stream]->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            double ms = 1000.0 * rate.den / rate.num;
            if (ms >= 1.0 && ms <= 1000.0) s->frameMs = ms;
        }
    }
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) return fail("out of memory");
    return std::unique_ptr<VideoFile>(new VideoFile(std::move(s)));
}

bool VideoFile::hasPictures() const { return s_->video.ctx != nullptr; }
bool VideoFile::hasSound() const { return s_->audio.ctx != nullptr; }
bool VideoFile::ended() const { return s_->ended; }

bool VideoFile::step() {
    State& s = *s_;
    if (s.ended) return false;
    // The rest of a sound packet comes out before the next packet is read.
    if (!s.soundFramePending() && !s.soundWaiting) {
        if (!s.draining) {
            const int r = av_read_frame(s.fmt, s.packet);
            if (r < 0) {
                // The end (or an unreadable rest): what the decoders still hold comes out.
                s.draining = true;
                if (s.video.ctx) avcodec_send_packet(s.video.ctx, nullptr);
                if (s.audio.ctx) avcodec_send_packet(s.audio.ctx, nullptr);
            } else {
                Decoder* d = s.packet->stream_index == s.video.stream   ? &s.video
                             : s.packet->stream_index == s.audio.stream ? &s.audio
                                                                        : nullptr;
                // A packet the decoder refuses is damaged; the next one may decode.
                if (d && d->ctx) avcodec_send_packet(d->ctx, s.packet);
                av_packet_unref(s.packet);
            }
        }
        s.receiveVideo();
        s.soundWaiting = s.audio.ctx != nullptr;
    }
    s.pumpSound();
    if (s.draining && !s.soundFramePending() && !s.soundWaiting) s.ended = true;
    return !s.ended;
}

size_t VideoFile::picturesWaiting() const { return s_->pictures.size(); }
const uint16_t* VideoFile::picture() const { return s_->pictures.empty() ? nullptr : s_->pictures.front().pixels.data(); }
int64_t VideoFile::pictureMs() const { return s_->pictures.empty() ? 0 : s_->pictures.front().ms; }
void VideoFile::takePicture() {
    if (!s_->pictures.empty()) s_->pictures.pop_front();
}
std::vector<int16_t>& VideoFile::sound() { return s_->sound; }

} // namespace nvplatform
