#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Encoders of the movie format (the inverse of the client's decoders) and the writer of the
// synthetic introduction movie.
namespace datagen {

struct MovieRgb {
    uint8_t r, g, b;
};

// An RGB picture, rows top-down.
struct MoviePicture {
    int width = 0, height = 0;
    std::vector<MovieRgb> pixels;
    MovieRgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The LZ stream of a key frame (header with the size, commands, the end command).
std::vector<uint8_t> LzCompress(const std::vector<uint8_t>& data);

// Kind 1: a palette of up to 256 colours and the picture's palette indexes.
std::vector<uint8_t> EncodeKeyFrame(int width, int height, const std::vector<MovieRgb>& palette,
                                    const std::vector<uint8_t>& indexes);
// Kind 2 over `previous` (same size, width and height multiples of 4): blocks equal to the
// previous picture at one of `vectors` (dx, dy pairs) are copied, blocks of four colours or fewer
// use the four-colour form, others are raw.
std::vector<uint8_t> EncodeDeltaFrame(int width, int height, const std::vector<uint8_t>& previous,
                                      const std::vector<uint8_t>& indexes, const std::vector<std::pair<int, int>>& vectors);
// Kind 3 at `quality` (sizes multiples of 16). Flat macroblocks use the short forms.
std::vector<uint8_t> EncodeKind3Frame(const MoviePicture& pic, int quality);
// Kind 4: macroblocks equal to `previous` (when given) at a motion offset of up to 7 pixels are
// copied; `precise` asks for the precise colour conversion.
std::vector<uint8_t> EncodeKind4Frame(const MoviePicture& pic, const MoviePicture* previous, int quality, bool precise);

// Audio payloads: 16-bit mono or interleaved stereo PCM in, chunk payload out.
// The history (left newer, left older, right newer, right older) carries over through `history`.
std::vector<uint8_t> EncodeXaChunk(const std::vector<int16_t>& pcm, int channels, int history[4]);
// IMA stereo; the predictors and step indexes carry over between chunks through `state`
// (left, right predictor; left, right step index).
std::vector<uint8_t> EncodeImaChunk(const std::vector<int16_t>& stereo, int state[4]);
// An audio header chunk payload.
std::vector<uint8_t> AudioHeaderPayload(int channels, int compression, int rate);

// A chunk: 4-byte tag, u32 size including the header, payload.
void AppendMovieChunk(std::vector<uint8_t>& file, const char tag[4], const std::vector<uint8_t>& payload);

// The synthetic introduction movie: every frame kind and every audio form, a few seconds long.
std::vector<uint8_t> MakeIntroMovie();
bool WriteIntroMovie(const std::string& path);

}  // namespace datagen
